// Dates: compact text both ways, display text under the date format and its
// temporary switch, the empty date, day arithmetic and the clock texts.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "quellar/core/date.h"

namespace quellar {
namespace {

TEST(Date, CompactAndDisplayText) {
  struct Case {
    Date d;
    std::string compact, display, iso;
  };
  // The display format keeps two digits of the year, so 1999 and 9999 both end in 99; the compact
  // and ISO texts keep all four. The empty date keeps the separators and has blanks for digits.
  const Case cases[] = {
      {Date::FromYmd(2026, 12, 21), "20261221", "12/21/26", "2026-12-21"},
      {Date::FromYmd(2010, 8, 1), "20100801", "08/01/10", "2010-08-01"},
      {Date::FromYmd(1999, 1, 9), "19990109", "01/09/99", "1999-01-09"},
      {Date::FromYmd(2000, 2, 29), "20000229", "02/29/00", "2000-02-29"},
      {Date::FromYmd(1, 1, 1), "00010101", "01/01/01", "0001-01-01"},
      {Date::FromYmd(9999, 12, 31), "99991231", "12/31/99", "9999-12-31"},
      {Date(), "        ", "  /  /  ", "    -  -  "},
  };
  // The display column of the table holds only under this format, so a format left behind by
  // another test is reported here first.
  ASSERT_EQ(DateFormat(), "mm/dd/yy");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.compact);
    EXPECT_EQ(c.d.compact(), c.compact);
    EXPECT_EQ(c.d.display(), c.display);
    EXPECT_EQ(c.d.display("YYYY-MM-DD"), c.iso);
  }
}

TEST(Date, CompactTextToDate) {
  struct Case {
    std::string text;
    bool empty;
    int y, m, d;
  };
  // Only the first two rows are dates. 2023 and 1900 have no 29 February, as a century year must
  // divide by 400. Seven or nine characters, a separator or a blank inside also give the empty
  // date.
  const Case cases[] = {
      {"20261221", false, 2026, 12, 21}, {"20240229", false, 2024, 2, 29},
      {"20230229", true, 0, 0, 0},       {"19000229", true, 0, 0, 0},
      {"00000000", true, 0, 0, 0},       {"20261301", true, 0, 0, 0},
      {"20261200", true, 0, 0, 0},       {"20261232", true, 0, 0, 0},
      {"        ", true, 0, 0, 0},       {"", true, 0, 0, 0},
      {"2026122", true, 0, 0, 0},        {"202612211", true, 0, 0, 0},
      {"2026-1-1", true, 0, 0, 0},       {"2026 221", true, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("[" + c.text + "]");
    Date d = Date::FromCompact(c.text);
    EXPECT_EQ(d.isEmpty(), c.empty);
    if (!c.empty) {
      EXPECT_EQ(d.year(), c.y);
      EXPECT_EQ(d.month(), c.m);
      EXPECT_EQ(d.day(), c.d);
      EXPECT_EQ(d.compact(), c.text);
    }
  }
}

TEST(Date, FormatSwitchIsRestored) {
  Date d = Date::FromYmd(2026, 12, 21);
  {
    // Each switch lasts for its block. When the inner one ends, the format of the outer one
    // returns, not the default.
    ScopedDateFormat iso("YYYY-MM-DD");
    EXPECT_EQ(d.display(), "2026-12-21");
    EXPECT_EQ(Date().display(), "    -  -  ");
    {
      ScopedDateFormat other("dd.mm.yyyy");
      EXPECT_EQ(d.display(), "21.12.2026");
    }
    EXPECT_EQ(d.display(), "2026-12-21");
  }
  EXPECT_EQ(DateFormat(), "mm/dd/yy");
  EXPECT_EQ(d.display(), "12/21/26");
  // SetDateFormat returns the format it replaces. The format is shared by the whole process, so it
  // is put back at the end.
  std::string previous = SetDateFormat("dd/mm/yy");
  EXPECT_EQ(previous, "mm/dd/yy");
  EXPECT_EQ(d.display(), "21/12/26");
  SetDateFormat(previous);
}

TEST(Date, OrderAndDayArithmetic) {
  Date a = Date::FromYmd(2026, 12, 31);
  EXPECT_EQ(a.plusDays(1).compact(), "20270101");
  // 2026 has 365 days, so this lands on the last day of the year before.
  EXPECT_EQ(a.plusDays(-365).compact(), "20251231");
  EXPECT_EQ(Date::FromYmd(2024, 3, 1).plusDays(-1).compact(), "20240229");
  EXPECT_TRUE(Date().plusDays(3).isEmpty());
  // Past the years 1 to 9999 there is no compact text: the empty date.
  EXPECT_TRUE(Date::FromYmd(9999, 12, 31).plusDays(1).isEmpty());
  EXPECT_TRUE(Date::FromYmd(1, 1, 1).plusDays(-1).isEmpty());
  // The extreme counts must give the empty date too, although adding them to a day number could
  // overflow.
  EXPECT_TRUE(a.plusDays(INT64_MAX).isEmpty());
  EXPECT_TRUE(a.plusDays(INT64_MIN).isEmpty());

  struct Case {
    Date x, y;
    int order;
  };
  // The empty date sorts before the earliest real one, 0001-01-01, and equals itself.
  const Case cases[] = {
      {Date(), Date(), 0},    {Date(), Date::FromYmd(1, 1, 1), -1}, {Date::FromYmd(1, 1, 1), Date(), 1},
      {a, a.plusDays(1), -1}, {a, Date::FromYmd(2026, 12, 31), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x.compact() + " vs " + c.y.compact());
    EXPECT_EQ(c.x.compare(c.y), c.order);
  }
}

TEST(Date, TodayAndTimeText) {
  EXPECT_FALSE(Date::Today().isEmpty());
  std::string t = TimeText();
  ASSERT_EQ(t.size(), 8u);
  // Positions 2 and 5 are left out because they hold the colons checked below.
  for (size_t i : {0, 1, 3, 4, 6, 7}) EXPECT_TRUE(t[i] >= '0' && t[i] <= '9') << t;
  EXPECT_EQ(t[2], ':');
  EXPECT_EQ(t[5], ':');
  EXPECT_LT(std::stoi(t.substr(0, 2)), 24);
}

}  // namespace
}  // namespace quellar

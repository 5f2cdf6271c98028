// Stored results: cells as texts and as raw views, positioning, row counts,
// and results that outlive their statement and their connection.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "tests/client/client_fixture.h"

namespace quellar::test {
namespace {

using Results = ClientTest;
using namespace std::string_literals;

TEST_F(Results, NullEmptyAndBinaryCells) {
  ASSERT_TRUE(Exec("CREATE TABLE cells (a VARCHAR(10) NULL, b VARCHAR(10), c VARBINARY(10))"));
  ASSERT_TRUE(Exec("INSERT INTO cells VALUES (NULL, '', X'610062')"));
  const Value res = Store("SELECT a, b, c FROM cells");

  const Value row = MYSQLFETCHROW(res);
  EXPECT_EQ(Kinds(row), "CCC");
  EXPECT_EQ(Texts(row), (std::vector<std::string>{"", "", "a\0b"s}));

  // Beside the texts, the raw cells keep NULL apart from '' and the bytes exact.
  const RawRow raw = RawCurrentRow(res);
  ASSERT_TRUE(raw);
  ASSERT_EQ(raw.size(), 3u);
  EXPECT_TRUE(raw[0].isNull());
  EXPECT_FALSE(raw[1].isNull());
  EXPECT_EQ(raw[1].bytes(), "");
  EXPECT_FALSE(raw[2].isNull());
  EXPECT_EQ(raw[2].bytes(), "a\0b"s);
  EXPECT_TRUE(raw[3].isNull()) << "a column beyond the row reads as NULL";

  const RawRow again = RawRowAt(res, 0);
  ASSERT_TRUE(again);
  EXPECT_EQ(again[2].size, 3u);
  EXPECT_TRUE(again[0].isNull());
}

TEST_F(Results, SeekInTwoRows) {
  ASSERT_TRUE(Exec("CREATE TABLE two (id INT, name VARCHAR(10))"));
  ASSERT_TRUE(Exec("INSERT INTO two VALUES (1, 'first'), (2, 'second')"));
  const Value res = Store("SELECT id, name FROM two ORDER BY id");
  ASSERT_EQ(MYSQLNUMROWS(res).asInt(), 2);

  struct Case {
    Value offset;
    std::string kinds;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {Value(0), "CC", {"1", "first"}},
      {Value(1), "CC", {"2", "second"}},
      {Value(2), "UU", {"", ""}},
      {Value(0), "CC", {"1", "first"}},
      {Value(-1), "UU", {"", ""}},
      {Value(1), "CC", {"2", "second"}},
      {Value(Number::Integer(4294967296LL + 1)), "CC", {"2", "second"}},  // read as 32 bits: 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("offset " + c.offset.str());
    EXPECT_TRUE(MYSQLDATASEEK(res, c.offset).isNil());
    const Value row = MYSQLFETCHROW(res);
    EXPECT_EQ(Kinds(row), c.kinds);
    EXPECT_EQ(Texts(row), c.texts);
  }
  // Past the last row, fetching goes on finding none.
  MYSQLDATASEEK(res, Value(1));
  MYSQLFETCHROW(res);
  EXPECT_EQ(Kinds(MYSQLFETCHROW(res)), "UU");
  EXPECT_EQ(Kinds(MYSQLFETCHROW(res)), "UU");
}

// The index of row offsets is made on the first seek, from the first row,
// whatever the cursor's position; afterwards fetching goes on from the row
// sought.
TEST_F(Results, SeekAnywhereInManyRows) {
  constexpr int kRows = 3000;
  ASSERT_TRUE(Exec("CREATE TABLE many (id INT PRIMARY KEY)"));
  ASSERT_TRUE(Exec("INSERT INTO many SELECT seq FROM seq_1_to_" + std::to_string(kRows)));
  const Value res = Store("SELECT id FROM many ORDER BY id");
  ASSERT_EQ(MYSQLNUMROWS(res).asInt(), kRows);

  for (int i = 1; i <= 3; ++i) EXPECT_EQ(Texts(MYSQLFETCHROW(res)), std::vector<std::string>{std::to_string(i)});
  // The row just fetched is read again by a step back (no index yet).
  EXPECT_EQ(RawRowAt(res, 2)[0].bytes(), "3");
  EXPECT_EQ(RawRowAt(res, 2)[0].bytes(), "3");
  EXPECT_EQ(Texts(MYSQLFETCHROW(res)), std::vector<std::string>{"4"});
  MYSQLDATASEEK(res, Value(10));
  EXPECT_EQ(Texts(MYSQLFETCHROW(res)), std::vector<std::string>{"11"});
  EXPECT_EQ(Texts(MYSQLFETCHROW(res)), std::vector<std::string>{"12"});

  std::vector<int> offsets(kRows);
  std::iota(offsets.begin(), offsets.end(), 0);
  std::shuffle(offsets.begin(), offsets.end(), std::mt19937(7));
  int wrong = 0;
  for (int offset : offsets) {
    MYSQLDATASEEK(res, Value(offset));
    if (MYSQLFETCHROW(res).at(1).text() != std::to_string(offset + 1)) ++wrong;
    if (RawRowAt(res, offset)[0].bytes() != std::to_string(offset + 1)) ++wrong;
  }
  EXPECT_EQ(wrong, 0);

  MYSQLDATASEEK(res, Value(kRows - 1));
  EXPECT_EQ(Texts(MYSQLFETCHROW(res)), std::vector<std::string>{std::to_string(kRows)});
  EXPECT_EQ(Kinds(MYSQLFETCHROW(res)), "U");
  // At the end, as a cursor reads its last row again there.
  EXPECT_EQ(RawRowAt(res, kRows - 1)[0].bytes(), std::to_string(kRows));
  EXPECT_FALSE(RawRowAt(res, kRows));
  EXPECT_FALSE(RawFetchRow(res));
}

TEST_F(Results, CellCounts) {
  ASSERT_TRUE(Exec("CREATE TABLE three (a CHAR(1), b CHAR(1), c CHAR(1))"));
  ASSERT_TRUE(Exec("INSERT INTO three VALUES ('x', 'y', 'z')"));
  const Value res = Store("SELECT a, b, c FROM three");

  struct Case {
    Value cells;
    std::string kinds;     // of the row
    std::string pastLast;  // of the fetch after the last row
  };
  const Case cases[] = {
      {Value(), "CCC", "UUU"}, {Value(1), "C", "U"}, {Value(3), "CCC", "UUU"},   {Value(5), "CCCUU", "UUUUU"},
      {Value(0), "", ""},      {Value(-2), "", ""},  {Value("2"), "CCC", "UUU"},  // a count that is no number counts as
                                                                                  // not passed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("cells " + c.cells.str());
    MYSQLDATASEEK(res, Value(0));
    EXPECT_EQ(Kinds(MYSQLFETCHROW(res, c.cells)), c.kinds);
    EXPECT_EQ(Kinds(MYSQLFETCHROW(res, c.cells)), c.pastLast);
  }
  MYSQLDATASEEK(res, Value(0));
  EXPECT_EQ(Texts(MYSQLFETCHROW(res, Value(2))), (std::vector<std::string>{"x", "y"}));
}

// Rows are filled into the array handed out last once nobody holds it: a
// row still held keeps its texts, and one let go is filled again whole.
TEST_F(Results, HeldRowsKeepTheirTexts) {
  ASSERT_TRUE(Exec("CREATE TABLE held (id INT, name VARCHAR(40))"));
  ASSERT_TRUE(Exec("INSERT INTO held VALUES (1, 'first'), (2, 'a second name, longer than most'), (3, 'third')"));
  const Value res = Store("SELECT id, name FROM held ORDER BY id");
  const Value first = MYSQLFETCHROW(res);
  const Value second = MYSQLFETCHROW(res);
  {
    const Value third = MYSQLFETCHROW(res);
    third.push(Value(5));
    third.set(1, Value(7));
  }
  MYSQLDATASEEK(res, Value(1));
  const Value again = MYSQLFETCHROW(res);
  EXPECT_EQ(Texts(first), (std::vector<std::string>{"1", "first"}));
  EXPECT_EQ(Texts(second), (std::vector<std::string>{"2", "a second name, longer than most"}));
  EXPECT_EQ(Kinds(again), "CC");
  EXPECT_EQ(Texts(again), (std::vector<std::string>{"2", "a second name, longer than most"}));
  EXPECT_NE(again.array(), second.array());
}

TEST_F(Results, RowCountsAndColumnCounts) {
  ASSERT_TRUE(Exec("CREATE TABLE counted (id INT, t TEXT)"));
  EXPECT_EQ(MYSQLFIELDCOUNT(h_).asInt(), 0);
  ASSERT_TRUE(Exec("INSERT INTO counted VALUES (1, 'a'), (2, 'b'), (3, NULL)"));
  EXPECT_EQ(MYSQLSTORERESULT(h_).asInt(), 0) << "an INSERT gives no result set";
  EXPECT_EQ(MYSQLFIELDCOUNT(h_).asInt(), 0);

  const Value all = Store("SELECT id, t FROM counted");
  EXPECT_EQ(MYSQLFIELDCOUNT(h_).asInt(), 2);
  EXPECT_TRUE(MYSQLNUMROWS(all).isNumber());
  EXPECT_EQ(MYSQLNUMROWS(all).asInt(), 3);

  const Value none = Store("SELECT id FROM counted WHERE id > 5");
  EXPECT_EQ(MYSQLNUMROWS(none).asInt(), 0);
  MYSQLDATASEEK(none, Value(0));
  EXPECT_EQ(Kinds(MYSQLFETCHROW(none)), "U");
  MYSQLDATASEEK(none, Value(3));
  EXPECT_FALSE(RawFetchRow(none));
}

// The stored result is the client's own: later statements, the connection's
// end and freeing in any order leave it readable until it is freed.
TEST_F(Results, ResultOutlivesStatementsAndConnection) {
  ASSERT_TRUE(Exec("CREATE TABLE kept (id INT)"));
  ASSERT_TRUE(Exec("INSERT INTO kept VALUES (1), (2)"));
  const Value other = Connect();
  ASSERT_TRUE(Exec(other, "USE " + database()));
  ASSERT_TRUE(Exec(other, "SELECT id FROM kept ORDER BY id"));
  const Value res = MYSQLSTORERESULT(other);
  ASSERT_NE(res.asInt(), 0);

  ASSERT_TRUE(Exec(other, "DELETE FROM kept"));
  EXPECT_EQ(Texts(MYSQLFETCHROW(res)), std::vector<std::string>{"1"});
  MYSQLCLOSE(other);
  MYSQLDATASEEK(res, Value(1));
  EXPECT_EQ(Texts(MYSQLFETCHROW(res)), std::vector<std::string>{"2"});
  EXPECT_EQ(MYSQLRESULTSTRUCTURE(res).size(), 1u);
  MYSQLFREERESULT(res);
  EXPECT_EQ(Kinds(MYSQLFETCHROW(res)), "") << "a freed result answers as handle 0";
}

TEST_F(Results, RawRowsAfterSeeksAndFetches) {
  ASSERT_TRUE(Exec("CREATE TABLE raw (id INT, v VARCHAR(5) NULL)"));
  ASSERT_TRUE(Exec("INSERT INTO raw VALUES (1, 'one'), (2, NULL), (3, '')"));
  const Value res = Store("SELECT id, v FROM raw ORDER BY id");

  EXPECT_FALSE(RawCurrentRow(res)) << "nothing fetched yet";
  const RawRow second = RawRowAt(res, 1);
  ASSERT_TRUE(second);
  EXPECT_EQ(second[0].bytes(), "2");
  EXPECT_TRUE(second[1].isNull());
  EXPECT_EQ(RawCurrentRow(res)[0].bytes(), "2");
  const RawRow third = RawFetchRow(res);
  EXPECT_EQ(third[0].bytes(), "3");
  EXPECT_FALSE(third[1].isNull());
  EXPECT_EQ(Kinds(MYSQLFETCHROW(res)), "UU");
  EXPECT_FALSE(RawCurrentRow(res)) << "the last fetch found no row";
  MYSQLDATASEEK(res, Value(0));
  EXPECT_FALSE(RawCurrentRow(res)) << "a seek leaves no current row";
  EXPECT_EQ(RawFetchRow(res)[1].bytes(), "one");
}

}  // namespace
}  // namespace quellar::test

// Texts that end a literal early, or that a wrong escape would change, in
// every place a text enters a statement: the values Save writes, the values
// an INSERT writes, and the conditions that find a row by its values. Both
// SQL modes, since NO_BACKSLASH_ESCAPES gives the backslash no meaning. The
// rows are made and read back without the library's escaping (hexadecimal
// literals, the client's raw cells).
#include <string>
#include <vector>

#include "tests/editing/table_fixture.h"

namespace quellar::test {
namespace {

using namespace std::string_literals;

const std::vector<std::string> kHostile = {
    "O'Brien",
    "''",
    "back\\slash",
    "ends in a backslash\\",
    "\\'",
    "\"double\" quotes",
    "line\nbreak",
    "carriage\rreturn",
    "nul\0byte"s,
    "control\x1aZ",
    "x'); DELETE FROM h; --",
    "%_ wildcards",
    "\xc3\xbcnic\xc3\xb8"
    "de",
};

std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out = "X'";
  for (unsigned char b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out + "'";
}

// A long text (over 65535 bytes) full of characters that need escaping.
std::string LongHostile() {
  std::string text;
  while (text.size() < 70000) text += "it's a \\ back\"slash\n";
  return text;
}

class HostileTextTest : public TableFixture, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    TableFixture::SetUp();
    Exec(std::string("SET SESSION sql_mode = '") + GetParam() + "'");
    // No key: every value takes part in the condition that finds its row.
    Exec("CREATE TABLE h (id INT NOT NULL, n INT NOT NULL, a VARCHAR(100) NULL, m MEDIUMTEXT NULL)");
    values_ = kHostile;
    values_.push_back(LongHostile());
    for (size_t i = 0; i < values_.size(); ++i) {
      const std::string a = values_[i].size() > 100 ? "long" : values_[i];
      Exec("INSERT INTO h VALUES (" + std::to_string(i + 1) + ", 0, " + Hex(a) + ", " + Hex(values_[i]) + ")");
    }
    TakeErrors();
  }

  std::vector<std::string> values_;
};

TEST_P(HostileTextTest, ConditionsFindTheRowByItsHostileValues) {
  auto q = Query("SELECT * FROM h ORDER BY id");
  for (size_t i = 0; i < values_.size(); ++i) {
    SCOPED_TRACE(i + 1);
    q->GoTo(Value(static_cast<long long>(i + 1)));
    q->FieldPut(Value("n"), Value(static_cast<long long>(100 + i)));
    EXPECT_EQ(q->Save(), Value(true));
  }
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
  Rows expected;
  for (size_t i = 0; i < values_.size(); ++i)
    expected.push_back({std::to_string(100 + i), values_[i].size() > 100 ? "long" : values_[i], values_[i]});
  EXPECT_EQ(Read("SELECT n, a, m FROM h ORDER BY id"), expected);
}

TEST_P(HostileTextTest, SaveWritesHostileValuesUnchanged) {
  auto q = Query("SELECT * FROM h ORDER BY id");
  for (size_t i = 0; i < values_.size(); ++i) {
    SCOPED_TRACE(i + 1);
    // Each row takes the next row's value (the last the first's).
    const std::string& next = values_[(i + 1) % values_.size()];
    q->GoTo(Value(static_cast<long long>(i + 1)));
    q->FieldPut(Value("m"), Value(next));
    EXPECT_EQ(q->Save(), Value(true));
  }
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
  Rows expected;
  for (size_t i = 0; i < values_.size(); ++i)
    expected.push_back({std::to_string(i + 1), values_[(i + 1) % values_.size()]});
  EXPECT_EQ(Read("SELECT id, m FROM h ORDER BY id"), expected);
}

TEST_P(HostileTextTest, BlankRowsInsertHostileValuesUnchanged) {
  auto q = Query("SELECT * FROM h ORDER BY id");
  for (size_t i = 0; i < values_.size(); ++i) {
    SCOPED_TRACE(i + 1);
    q->GetBlankRow(Value(false));
    q->FieldPut(Value("id"), Value(static_cast<long long>(100 + i)));
    q->FieldPut(Value("a"), Value("new"));
    q->FieldPut(Value("m"), Value(values_[i]));
    EXPECT_EQ(q->Save(), Value(true));
  }
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
  Rows expected;
  for (size_t i = 0; i < values_.size(); ++i) expected.push_back({values_[i]});
  EXPECT_EQ(Read("SELECT m FROM h WHERE id >= 100 ORDER BY id"), expected);
}

TEST_P(HostileTextTest, DeleteRemovesOnlyTheHostileRow) {
  auto q = Query("SELECT * FROM h ORDER BY id");
  for (size_t i = 0; i < values_.size(); i += 2) {
    SCOPED_TRACE(i + 1);
    // Rows 1, 3, 5, ... stand at 1, 2, 3, ... once the earlier ones are gone.
    q->GoTo(Value(static_cast<long long>(i / 2 + 1)));
    EXPECT_TRUE(q->Delete());
  }
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
  Rows expected;
  for (size_t i = 1; i < values_.size(); i += 2) expected.push_back({std::to_string(i + 1)});
  EXPECT_EQ(Read("SELECT id FROM h ORDER BY id"), expected);
}

INSTANTIATE_TEST_SUITE_P(SqlModes, HostileTextTest,
                         ::testing::Values("STRICT_TRANS_TABLES", "STRICT_TRANS_TABLES,NO_BACKSLASH_ESCAPES"),
                         [](const auto& info) {
                           return std::string(info.index == 0 ? "Backslash" : "NoBackslashEscapes");
                         });

}  // namespace
}  // namespace quellar::test

// A write whose condition holds for rows that differ changes none of them:
// FLOAT values the server prints alike, texts the collation takes for equal
// in columns the query does not select, a key the query does not select or
// selects a part of.
// Rows equal in every column are one write, as is a row its condition tells
// apart. Under both quoting modes of names and texts, with a text in every
// row that a wrong escape would change.
#include <cctype>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "tests/editing/table_fixture.h"

namespace quellar::test {
namespace {

// In every row: a quote, a backslash and double quotes.
const char* const kText = "it's \\ \"q\"";
const char* const kTextLiteral = "X'69742773205C20227122'";

struct Case {
  const char* name;
  std::string table;              ///< the table made, its last column t holding kText
  std::vector<std::string> rows;  ///< the other columns of each row, in SQL
  std::string query;
  long row;           ///< the row the cursor stands on
  const char* field;  ///< the field Save changes, to edit
  Value edit;
  std::string readBack;
  bool unique;          ///< the condition tells the row apart from the rows that differ
  Rows saved, deleted;  ///< readBack after Save and after Delete, when unique
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const char* const kFloats = "SELECT CAST(x AS DOUBLE), n FROM f ORDER BY x, n";
const Rows kFloatsBefore = {{"1.0000001192092896", "1"}, {"1.000000238418579", "1"}};

const std::vector<Case> kCases = {
    {"FLOAT values printed alike, no key",
     "CREATE TABLE f (x FLOAT NULL, n INT NOT NULL",
     {"1.0000001, 1", "1.0000002, 1"},
     "SELECT * FROM f ORDER BY x",
     1,
     "n",
     Value(9),
     kFloats,
     false,
     {},
     {}},
    {"FLOAT values printed alike, a key of them",
     "CREATE TABLE f (x FLOAT NOT NULL PRIMARY KEY, n INT NOT NULL",
     {"1.0000001, 1", "1.0000002, 1"},
     "SELECT * FROM f ORDER BY x",
     2,
     "n",
     Value(9),
     kFloats,
     false,
     {},
     {}},
    {"FLOAT values printed alike, not selected",
     "CREATE TABLE f (x FLOAT NULL, n INT NOT NULL",
     {"1.0000001, 1", "1.0000002, 1"},
     "SELECT n, t FROM f ORDER BY x",
     1,
     "n",
     Value(9),
     kFloats,
     false,
     {},
     {}},
    {"texts the collation takes for equal, not selected",
     "CREATE TABLE c (v VARCHAR(5) NULL, n INT NOT NULL",
     {"'a', 1", "'A', 1", "'a ', 1"},
     "SELECT n, t FROM c",
     1,
     "n",
     Value(9),
     "SELECT HEX(v), n FROM c ORDER BY HEX(v)",
     false,
     {},
     {}},
    {"a part of the primary key selected",
     "CREATE TABLE p (a INT NOT NULL, b INT NOT NULL, n INT NOT NULL, PRIMARY KEY (a, b)",
     {"1, 1, 1", "1, 2, 1"},
     "SELECT a, n, t FROM p ORDER BY b",
     1,
     "n",
     Value(9),
     "SELECT a, b, n FROM p ORDER BY a, b",
     false,
     {},
     {}},
    {"the primary key not selected",
     "CREATE TABLE s (id INT NOT NULL PRIMARY KEY, v VARCHAR(5) NULL",
     {"1, 'a'", "2, 'a'"},
     "SELECT v, t FROM s ORDER BY id",
     2,
     "v",
     Value("b"),
     "SELECT id, v FROM s ORDER BY id",
     false,
     {},
     {}},

    {"FLOAT values printed alike, told apart by another column",
     "CREATE TABLE f (x FLOAT NULL, n INT NOT NULL",
     {"1.0000001, 1", "1.0000002, 2"},
     "SELECT * FROM f ORDER BY x",
     2,
     "n",
     Value(9),
     kFloats,
     true,
     {{"1.0000001192092896", "1"}, {"1.000000238418579", "9"}},
     {{"1.0000001192092896", "1"}}},
    {"FLOAT rows equal in every column",
     "CREATE TABLE f (x FLOAT NULL, n INT NOT NULL",
     {"1.0000001, 1", "1.0000001, 1", "1.0000002, 2"},
     "SELECT * FROM f ORDER BY x, n",
     1,
     "n",
     Value(9),
     kFloats,
     true,
     {{"1.0000001192092896", "1"}, {"1.0000001192092896", "9"}, {"1.000000238418579", "2"}},
     {{"1.0000001192092896", "1"}, {"1.000000238418579", "2"}}},
    {"DOUBLE key values printed apart",
     "CREATE TABLE d (x DOUBLE NOT NULL PRIMARY KEY, n INT NOT NULL",
     {"0.1e0 + 0.2e0, 1", "0.3e0, 1"},
     "SELECT * FROM d ORDER BY x",
     2,
     "n",
     Value(9),
     "SELECT x, n FROM d ORDER BY x",
     true,
     {{"0.3", "1"}, {"0.30000000000000004", "9"}},
     {{"0.3", "1"}}},
};

class RowNotUniqueTest : public TableFixture, public ::testing::WithParamInterface<std::tuple<const char*, Case>> {
 protected:
  void SetUp() override {
    TableFixture::SetUp();
    Exec(std::string("SET SESSION sql_mode = '") + std::get<0>(GetParam()) + "'");
    const Case& c = Param();
    Exec(c.table + ", t VARCHAR(20) NULL)");
    for (const std::string& row : c.rows)
      Exec("INSERT INTO " + Table() + " VALUES (" + row + ", " + kTextLiteral + ")");
    EXPECT_EQ(Read("SELECT DISTINCT t FROM " + Table()), (Rows{{kText}}));
  }

  const Case& Param() const { return std::get<1>(GetParam()); }
  std::string Table() const {
    const std::string& t = Param().table;
    const size_t start = t.find("TABLE ") + 6;
    return t.substr(start, t.find(' ', start) - start);
  }

  /// Every statement sent reads only.
  void ExpectOnlyReads(const std::vector<std::string>& sent) {
    for (const std::string& statement : sent) EXPECT_EQ(statement.rfind("SELECT ", 0), 0u) << statement;
  }
};

TEST_P(RowNotUniqueTest, SaveChangesTheRowItReadOrNothing) {
  const Case& c = Param();
  const Rows before = Read(c.readBack);
  auto q = Query(c.query);
  ASSERT_EQ(q->GoTo(Value(c.row)), c.row);
  q->FieldPut(Value(c.field), c.edit);
  const Value edited = q->FieldGet(Value(c.field));
  Sent();
  EXPECT_EQ(q->Save(), Value(true));
  if (c.unique) {
    EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
    EXPECT_EQ(Read(c.readBack), c.saved);
    return;
  }
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{Internal(kErrRowNotUnique, "Row not unique: " + Table())});
  EXPECT_EQ(Read(c.readBack), before);
  ExpectOnlyReads(Sent());
  EXPECT_TRUE(q->FieldGet(Value(c.field)).exactEquals(edited)) << "the edit stays";
}

TEST_P(RowNotUniqueTest, DeleteRemovesTheRowItReadOrNothing) {
  const Case& c = Param();
  const Rows before = Read(c.readBack);
  auto q = Query(c.query);
  ASSERT_EQ(q->GoTo(Value(c.row)), c.row);
  Sent();
  if (c.unique) {
    EXPECT_TRUE(q->Delete());
    EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
    EXPECT_EQ(Read(c.readBack), c.deleted);
    return;
  }
  EXPECT_FALSE(q->Delete());
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{Internal(kErrRowNotUnique, "Row not unique: " + Table())});
  EXPECT_EQ(Read(c.readBack), before);
  ExpectOnlyReads(Sent());
  EXPECT_EQ(q->nRecCount, static_cast<int64_t>(before.size())) << "nothing is read again";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RowNotUniqueTest,
    ::testing::Combine(::testing::Values("STRICT_TRANS_TABLES,ANSI_QUOTES", "STRICT_TRANS_TABLES,NO_BACKSLASH_ESCAPES"),
                       ::testing::ValuesIn(kCases)),
    [](const auto& info) {
      const char* mode = std::get<0>(info.param);
      std::string name = std::string(mode).find("ANSI") != std::string::npos ? "AnsiQuotes_" : "NoBackslashEscapes_";
      for (const char* c = std::get<1>(info.param).name; *c != 0; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c)) != 0) name += *c;
      return name;
    });

// The test's statements: the rows the condition holds for, two at most, then
// those rows grouped by every column of the table, compared exactly.
TEST_F(TableFixture, AConditionThatMayHoldForOtherRowsIsTestedBeforeTheWrite) {
  Exec("CREATE TABLE f (x FLOAT NULL, n INT NOT NULL, t VARCHAR(5) NULL)");
  Exec("INSERT INTO f VALUES (1.0000001, 1, 'a'), (1.0000002, 1, 'a'), (2, 2, 'b')");
  auto q = Query("SELECT x, n FROM f ORDER BY x");
  q->GoTo(Value(3));
  Sent();
  EXPECT_TRUE(q->Delete());
  EXPECT_EQ(Sent(), (std::vector<std::string>{"SELECT * FROM f WHERE CONCAT(x) = '2' AND n = 2 LIMIT 2",
                                              "DELETE FROM f WHERE CONCAT(x) = '2' AND n = 2 LIMIT 1",
                                              "SELECT x, n FROM f ORDER BY x"}));
  q->GoTo(Value(1));
  EXPECT_FALSE(q->Delete());
  EXPECT_EQ(Sent(), (std::vector<std::string>{
                        "SELECT * FROM f WHERE CONCAT(x) = '1' AND n = 1 LIMIT 2",
                        "SELECT 1 FROM f WHERE CONCAT(x) = '1' AND n = 1 GROUP BY x, n, HEX(t) LIMIT 2"}));
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{Internal(kErrRowNotUnique, "Row not unique: f")});
}

}  // namespace
}  // namespace quellar::test

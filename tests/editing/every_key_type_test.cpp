// Save and Delete on tables of every key type, and on tables without a key
// whose rows differ only where a collation or a typed value would not see it
// (letter case, leading and trailing blanks, bytes, logicals read from
// numbers). For every row of every table, in both SQL modes, the write must
// change that row and leave every other row as it was: the table is read
// back raw after each write and compared with a model of it.
#include <algorithm>
#include <string>
#include <vector>

#include "tests/editing/table_fixture.h"

namespace quellar::test {
namespace {

struct Table {
  const char* name;
  std::string columns;            ///< the columns before the marker column m
  std::vector<std::string> rows;  ///< the values of those columns, one row each
};

// Each table has a marker column m (INT NULL), which the writes change; the
// others find the row.
const std::vector<Table> kKeyed = {
    {"TINYINT", "k TINYINT NOT NULL PRIMARY KEY", {"-128", "0", "1", "5", "127"}},
    {"TINYINT(1)", "k TINYINT(1) NOT NULL PRIMARY KEY", {"0", "1", "2", "-1"}},
    {"BIT(1)", "k BIT(1) NOT NULL PRIMARY KEY", {"b'0'", "b'1'"}},
    {"BIT(12)", "k BIT(12) NOT NULL PRIMARY KEY", {"b'0'", "b'1'", "b'101'", "b'111111111111'"}},
    {"BIGINT UNSIGNED",
     "k BIGINT UNSIGNED NOT NULL PRIMARY KEY",
     {"0", "1", "9223372036854775808", "18446744073709551615"}},
    {"DECIMAL",
     "k DECIMAL(30,10) NOT NULL PRIMARY KEY",
     {"-12345678901234567890.1234567890", "0.0000000001", "1.5", "1.5000000001"}},
    {"DATE", "k DATE NOT NULL PRIMARY KEY", {"'1000-01-01'", "'2010-08-01'", "'9999-12-31'"}},
    {"DATETIME(6)",
     "k DATETIME(6) NOT NULL PRIMARY KEY",
     {"'2020-01-01 00:00:00'", "'2020-01-01 00:00:00.000001'", "'9999-12-31 23:59:59.999999'"}},
    {"TIME(3)", "k TIME(3) NOT NULL PRIMARY KEY", {"'-838:59:59'", "'00:00:00.5'", "'00:00:00'", "'838:59:59'"}},
    {"CHAR", "k CHAR(6) NOT NULL PRIMARY KEY", {"'a'", "' a'", "'  a'", "'O''Bri'", "'b\\\\s'"}},
    {"VARCHAR", "k VARCHAR(10) NOT NULL PRIMARY KEY", {"'a'", "' a'", "'  a'", "''", "'x''y'", "'b\\\\'"}},
    {"VARBINARY",
     "k VARBINARY(6) NOT NULL PRIMARY KEY",
     {"X''", "X'00'", "X'0000'", "X'FF'", "'a'", "'a '", "'A'", "X'5C27'"}},
    {"BINARY", "k BINARY(3) NOT NULL PRIMARY KEY", {"X'00'", "X'0001'", "'a'", "X'FFFFFF'"}},
    {"ENUM", "k ENUM('x', 'y', ' x') NOT NULL PRIMARY KEY", {"'x'", "'y'", "' x'"}},
    {"FLOAT", "k FLOAT NOT NULL PRIMARY KEY", {"1.1", "2.5", "-3e30", "16777217"}},
    {"DOUBLE", "k DOUBLE NOT NULL PRIMARY KEY", {"0.1", "0.30000000000000004", "1e308", "-2.5"}},
    {"composite TINYINT, VARCHAR",
     "a TINYINT NOT NULL, b VARCHAR(5) NOT NULL, PRIMARY KEY (a, b)",
     {"5, 'a'", "5, ' a'", "1, 'a'", "0, ' a'"}},
    {"composite BIT, DATE",
     "a BIT(3) NOT NULL, b DATE NOT NULL, PRIMARY KEY (a, b)",
     {"b'101', '2010-08-01'", "b'1', '2010-08-01'", "b'101', '2010-08-02'"}},
};

// No key: rows that the column's collation or the typed values take for
// equal, exact duplicates, NULLs and empty texts.
const std::vector<Table> kNoKey = {
    {"texts differing in case and blanks",
     "t VARCHAR(6) NULL, c CHAR(4) NULL",
     {"'a', 'b'", "'A', 'b'", "'a ', 'b'", "' a', 'b'", "'a', ' b'", "'a', 'B'", "NULL, 'b'", "'', 'b'", "'a', NULL",
      "'a', 'b'"}},
    {"bytes",
     "v VARBINARY(4) NULL, b BLOB NULL",
     {"X'00', X'00'", "X'0000', X'00'", "X'', X'00'", "NULL, X'00'", "X'00', X'0000'", "X'00', NULL", "'a', 'a '",
      "'a ', 'a'"}},
    {"numbers a logical would merge",
     "n TINYINT NULL, s TINYINT(1) NULL, u BIT(4) NULL",
     {"5, 2, b'10'", "1, 2, b'10'", "5, 1, b'10'", "5, 2, b'1'", "0, 0, b'0'", "NULL, 0, b'0'", "-1, -1, NULL"}},
    {"latin1 texts",
     "l VARCHAR(5) CHARACTER SET latin1 NULL",
     {"_latin1 X'E9'", "'e'", "'E'", "_latin1 X'C9'", "'e '"}},
    {"floats and dates",
     "f FLOAT NULL, d DOUBLE NULL, w DATETIME NULL",
     {"1.1, 0.1, '2020-01-01 10:00:00'", "1.5, 0.1, '2020-01-01 10:00:00'", "1.1, 0.2, '2020-01-01 10:00:00'",
      "1.1, 0.1, '2020-01-01 10:00:01'", "NULL, NULL, NULL"}},
};

class EveryKeyTypeTest : public TableFixture, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    TableFixture::SetUp();
    Exec(std::string("SET SESSION sql_mode = '") + GetParam() + "'");
  }

  void Make(const Table& table) {
    Exec("DROP TABLE IF EXISTS g");
    Exec("CREATE TABLE g (" + table.columns + ", m INT NULL)");
    for (const std::string& row : table.rows) Exec("INSERT INTO g VALUES (" + row + ", 0)");
    TakeErrors();
  }

  static Rows Sorted(Rows rows) {
    std::sort(rows.begin(), rows.end());
    return rows;
  }

  // For each row in turn: a Save of a new marker, then a Delete; after each,
  // the table must be the model's.
  void WriteEveryRow(const Table& table) {
    Make(table);
    const size_t count = table.rows.size();
    for (size_t r = 0; r < count; ++r) {
      SCOPED_TRACE("row " + std::to_string(r + 1) + ": " + table.rows[r]);
      // The rows as the server holds them, in the order the query reads them.
      Rows before = Read("SELECT * FROM g");
      ASSERT_EQ(before.size(), count);
      auto q = Query("SELECT * FROM g");
      q->GoTo(Value(static_cast<long long>(r + 1)));
      q->FieldPut(Value("m"), Value(static_cast<long long>(100 + r)));
      EXPECT_EQ(q->Save(), Value(true));
      EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{}) << ::testing::PrintToString(Sent());
      Rows expected = before;
      expected[r].back() = std::to_string(100 + r);
      EXPECT_EQ(Sorted(Read("SELECT * FROM g")), Sorted(expected));
      q->End();
      // Restore the marker through the server itself, so that the next row
      // starts from the table as made.
      Make(table);
    }
    for (size_t r = 0; r < count; ++r) {
      SCOPED_TRACE("delete row " + std::to_string(r + 1) + ": " + table.rows[r]);
      Rows before = Read("SELECT * FROM g");
      auto q = Query("SELECT * FROM g");
      q->GoTo(Value(static_cast<long long>(r + 1)));
      EXPECT_TRUE(q->Delete());
      EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
      Rows expected = before;
      expected.erase(expected.begin() + static_cast<long>(r));
      EXPECT_EQ(Sorted(Read("SELECT * FROM g")), Sorted(expected));
      q->End();
      Make(table);
    }
  }
};

TEST_P(EveryKeyTypeTest, SaveAndDeleteReachTheirRowOnlyForEveryKeyType) {
  for (const Table& table : kKeyed) {
    SCOPED_TRACE(table.name);
    WriteEveryRow(table);
  }
}

TEST_P(EveryKeyTypeTest, SaveAndDeleteReachOneRowOfTheirValuesInTablesWithoutAKey) {
  for (const Table& table : kNoKey) {
    SCOPED_TRACE(table.name);
    WriteEveryRow(table);
  }
}

// The key condition is made from the cell, not from the value a TINYINT(1)
// reads as, nor from a trimmed text.
TEST_P(EveryKeyTypeTest, ConditionsAreMadeFromTheCellsAsSent) {
  struct Case {
    const char* columns;
    const char* row;
    std::string key;
    std::string data;
  };
  const std::vector<Case> cases = {
      {"k TINYINT(1) NOT NULL PRIMARY KEY", "5", "k = 5", "k = 5 AND m = 0"},
      {"k VARCHAR(5) NOT NULL PRIMARY KEY", "'  a'", "k = '  a'",
       "k = '  a' AND HEX(k) = HEX(CONCAT(LEFT(k, 0), '  a')) AND m = 0"},
      {"k BIT(4) NOT NULL PRIMARY KEY", "b'101'", "k = 5", "k = 5 AND m = 0"},
      {"k BIGINT UNSIGNED NOT NULL PRIMARY KEY", "18446744073709551615", "k = 18446744073709551615",
       "k = 18446744073709551615 AND m = 0"},
      {"k FLOAT NOT NULL PRIMARY KEY", "1.1", "CONCAT(k) = '1.1'", "CONCAT(k) = '1.1' AND m = 0"},
      {"k DATE NULL", "NULL", "", "k IS NULL AND m = 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.columns);
    Exec("DROP TABLE IF EXISTS g");
    Exec(std::string("CREATE TABLE g (") + c.columns + ", m INT NULL)");
    Exec(std::string("INSERT INTO g VALUES (") + c.row + ", 0)");
    auto q = Query("SELECT * FROM g");
    EXPECT_EQ(q->MakePrimaryKeyWhere(), c.key);
    EXPECT_EQ(q->BuildDataWhere(), c.data);
    q->End();
  }
}

INSTANTIATE_TEST_SUITE_P(SqlModes, EveryKeyTypeTest,
                         ::testing::Values("STRICT_TRANS_TABLES", "STRICT_TRANS_TABLES,NO_BACKSLASH_ESCAPES"),
                         [](const auto& info) { return info.index == 0 ? "Backslash" : "NoBackslashEscapes"; });

}  // namespace
}  // namespace quellar::test

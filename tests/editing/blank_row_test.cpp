// Blank rows take their values from the column defaults of the query's
// table, which the query's own descriptors do not carry.
#include <string>
#include <vector>

#include "quellar/core/text.h"
#include "quellar/query/row.h"
#include "tests/editing/table_fixture.h"
#include "tests/query/query_fixture.h"

namespace quellar::test {
namespace {

class BlankRowTest : public TableFixture {};

// Literal defaults of every kind, texts that need escaping among them, and
// the kinds whose defaults a table listing loses (TEXT, BIT, NUL bytes).
const char* const kDefaults =
    "CREATE TABLE d ("
    "name VARCHAR(20) DEFAULT 'it''s',"
    "n INT DEFAULT 5,"
    "neg DECIMAL(6,2) DEFAULT -1.50,"
    "dbl DOUBLE DEFAULT 1e3,"
    "dd DATE DEFAULT '2010-08-01',"
    "flag TINYINT(1) DEFAULT 1,"
    "memo TEXT DEFAULT 'memo\\n''quoted'' \\\\ end',"
    "bits BIT(1) DEFAULT b'1',"
    "esc VARCHAR(30) DEFAULT 'a\\\\b\\0c\\Zd\\re',"
    "choice ENUM('x','y') DEFAULT 'y',"
    "stamp DATETIME DEFAULT '2020-01-02 03:04:05',"
    "nothing VARCHAR(5) NULL,"
    "empty VARCHAR(5) NOT NULL DEFAULT '')";

TEST_F(BlankRowTest, HoldsTheValuesTheServerGivesARowOfDefaults) {
  Exec(kDefaults);
  Exec("INSERT INTO d () VALUES ()");
  auto q = Query("SELECT * FROM d");
  std::vector<Value> stored;
  // Read before the blank row is asked for, as that replaces the values in the query's buffer.
  // Field positions start at 1 and the vector at 0, hence the p - 1 below.
  for (long p = 1; p <= q->FCount(); ++p) stored.push_back(q->FieldGet(Value(p)));

  EXPECT_EQ(q->GetBlankRow(Value(false)), Value());
  // Append mode is what makes the Save() further down add a second row.
  EXPECT_TRUE(q->lAppend);
  for (long p = 1; p <= q->FCount(); ++p) {
    SCOPED_TRACE(q->FieldName(Value(p)));
    EXPECT_EQ(q->FieldGet(Value(p)), stored[static_cast<size_t>(p - 1)]);
  }
  EXPECT_EQ(q->hRow.hash()->items(), q->hOldRow.hash()->items()) << "both buffers hold the blank row";

  EXPECT_EQ(q->Save(), Value(true));
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
  Rows rows = Read("SELECT * FROM d");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1], rows[0]) << "the saved blank row equals the server's row of defaults";
}

TEST_F(BlankRowTest, ColumnsWithoutALiteralDefaultGetTheBlankOfTheirKind) {
  Exec(
      "CREATE TABLE e (n INT NOT NULL, c VARCHAR(4) NOT NULL, d DATE NULL, l TINYINT(1) NULL, m TEXT NULL,"
      " created DATETIME DEFAULT CURRENT_TIMESTAMP, total INT DEFAULT (1 + 1), joined VARCHAR(4) DEFAULT (CONCAT('a', "
      "'b')))");
  auto q = Query("SELECT * FROM e");
  q->GetBlankRow(Value(false));
  // A VARCHAR is blank at its field width, four places for each declared character, so VARCHAR(4)
  // gives 16. A DATETIME takes the 19 places of a date and time. Defaults that are expressions are
  // not worked out: total is 0 and not 2, and joined is blanks and not ab.
  const std::vector<Value> expected = {Value(0),  Value(PadR("", 16)), Value(Date()), Value(false),
                                       Value(""), Value(PadR("", 19)), Value(0),      Value(PadR("", 16))};
  for (long p = 1; p <= q->FCount(); ++p) {
    SCOPED_TRACE(q->FieldName(Value(p)));
    EXPECT_EQ(q->FieldGet(Value(p)), expected[static_cast<size_t>(p - 1)]);
  }
}

TEST_F(BlankRowTest, ATextDefaultIsPaddedToTheFieldWidthWithPaddingOn) {
  Exec("CREATE TABLE w (c VARCHAR(2) DEFAULT 'ab', k INT NOT NULL PRIMARY KEY)");
  Exec("INSERT INTO w VALUES ('x', 1)");
  auto q = Query("SELECT * FROM w");
  q->GetBlankRow(Value(false));
  // hRow keeps column c under the key _c. VARCHAR(2) has a field width of 8, so ab is followed by
  // six blanks.
  EXPECT_EQ(q->hRow.hash()->find(Value("_c"))->text(), PadR("ab", 8));
  {
    // The setting is scoped to these braces. The blank row is asked for again because the padding
    // is already part of the text stored in hRow.
    ScopedSetting padOff(Q_SETPADRIGHT, false);
    q->GetBlankRow(Value(false));
    EXPECT_EQ(q->hRow.hash()->find(Value("_c"))->text(), "ab");
  }
}

TEST_F(BlankRowTest, KeepsTheCursorAndGivesARowObjectUnlessAskedNot) {
  Exec("CREATE TABLE clientes (id INT NOT NULL PRIMARY KEY, name VARCHAR(30) NULL)");
  Exec("INSERT INTO clientes VALUES (1, 'a'), (2, 'b')");
  auto q = Query("SELECT * FROM clientes");
  // Standing on the second row shows that a blank row does not move the cursor: the record number
  // stays 2 and the end is not reported.
  q->GoTo(Value(2));
  Value row = q->GetBlankRow();
  ASSERT_TRUE(row.as<TQuellarRow>());
  EXPECT_EQ(q->oRow, row);
  EXPECT_EQ(q->nRecNo, 2);
  EXPECT_FALSE(q->lEof);
  EXPECT_EQ(Send(row, "id"), Value(0));

  EXPECT_EQ(q->GetBlankRow(Value(false)), Value());
  EXPECT_EQ(q->oRow, Value()) << "the row object held before is let go";
}

// A blank row saved as it is gives the row the server's own insert of
// defaults gives: TINYINT and BIT defaults, texts with leading blanks,
// expressions, NULL defaults, auto-increment and generated columns.
TEST_F(BlankRowTest, SavedUnchangedItIsTheRowTheServerInsertsOfItsDefaults) {
  Exec(
      "CREATE TABLE d ("
      "id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,"
      "tiny TINYINT DEFAULT 5,"
      "flag TINYINT(1) DEFAULT 2,"
      "bits BIT(4) DEFAULT b'101',"
      "bit1 BIT(1) DEFAULT b'1',"
      "lead VARCHAR(10) DEFAULT '  x',"
      "fixed CHAR(5) DEFAULT ' y',"
      "memo TEXT DEFAULT '  t ',"
      "bytes VARBINARY(4) DEFAULT X'0001',"
      "num DECIMAL(10,2) DEFAULT 1.50,"
      "flt FLOAT DEFAULT 1.1,"
      "day DATE DEFAULT (CURRENT_DATE),"
      "nul INT NULL DEFAULT NULL,"
      "txt VARCHAR(5) NULL,"
      "pick ENUM('a','b') DEFAULT 'b',"
      "twice INT AS (tiny * 2) VIRTUAL)");
  // The table is still empty here, so the saved blank row gets the lower id and the server's own
  // row the next one; that makes rows[0] the row under test.
  auto q = Query("SELECT * FROM d");
  q->GetBlankRow(Value(false));
  EXPECT_EQ(q->Save(), Value(true));
  Exec("INSERT INTO d () VALUES ()");
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
  const Rows rows = Read("SELECT * FROM d ORDER BY id");
  ASSERT_EQ(rows.size(), 2u);
  // The id is left out, as auto-increment gives each row its own. The rest must agree, including
  // day, whose default is an expression, and twice, which the server works out itself.
  EXPECT_EQ(std::vector<Cell>(rows[0].begin() + 1, rows[0].end()),
            std::vector<Cell>(rows[1].begin() + 1, rows[1].end()));
  // Cells count from 0 with id first, so 1 is tiny and 5 is lead, whose two leading blanks must
  // survive saving.
  EXPECT_EQ(rows[0][1], Cell("5"));
  EXPECT_EQ(rows[0][5], Cell("  x"));
}

// The blank values themselves are the defaults as a row of them reads.
TEST_F(BlankRowTest, HoldsTinyintAndBitDefaultsAsARowOfThemReads) {
  Exec(
      "CREATE TABLE d (tiny TINYINT DEFAULT 5, flag TINYINT(1) DEFAULT 2, bits BIT(4) DEFAULT b'101',"
      " lead VARCHAR(6) DEFAULT '  x')");
  Exec("INSERT INTO d () VALUES ()");
  auto q = Query("SELECT * FROM d");
  std::vector<Value> stored;
  for (long p = 1; p <= q->FCount(); ++p) stored.push_back(q->FieldGet(Value(p)));
  q->GetBlankRow(Value(false));
  for (long p = 1; p <= q->FCount(); ++p) {
    SCOPED_TRACE(q->FieldName(Value(p)));
    // Plain equality would also accept a text that merely begins with the stored one, such as one
    // with extra padding behind it.
    EXPECT_TRUE(q->FieldGet(Value(p)).exactEquals(stored[static_cast<size_t>(p - 1)]));
  }
}

TEST_F(BlankRowTest, AMoveDiscardsTheBlankValuesButKeepsAppendMode) {
  Exec("CREATE TABLE clientes (id INT NOT NULL PRIMARY KEY, name VARCHAR(30) NULL)");
  Exec("INSERT INTO clientes VALUES (1, 'a')");
  auto q = Query("SELECT * FROM clientes");
  q->GetBlankRow(Value(false));
  // The move reads row 1 into the buffer, replacing the blank values, but leaves append mode on.
  // Save() therefore inserts instead of updating row 1, and sends that row's name='a' along with
  // the new id.
  q->GoTop();
  q->FieldPut(Value("id"), Value(2));
  // Taking the statements sent so far clears them, so the check below sees only what Save() sends:
  // the insert and the query read anew.
  Sent();
  EXPECT_EQ(q->Save(), Value(true));
  EXPECT_EQ(Sent(), (std::vector<std::string>{"INSERT INTO clientes SET id=2,name='a'", "SELECT * FROM clientes"}));
}

}  // namespace
}  // namespace quellar::test

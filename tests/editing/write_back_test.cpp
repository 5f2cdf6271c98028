// Save and Delete on real tables: the statements sent, and the table as read
// back afterwards, for a table with a primary key, tables without keys
// (duplicate rows, NULLs and empty texts in the condition columns), a table
// with only a non-unique index, and a composite primary key.
#include <cctype>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "quellar/core/sql_text.h"
#include "tests/editing/table_fixture.h"

namespace quellar::test {
namespace {

using Action = std::function<Value(TQuellarQry&)>;

// One scenario: setup runs, the cursor goes to row, and act does the write. The statements in sent
// must match in full and in order, and after holds the whole table, so a change to a neighbouring
// row fails the case too.
struct Case {
  const char* name;
  std::vector<std::string> setup;  ///< the table and its rows
  std::string query;
  long row;  ///< the row the cursor stands on
  Action act;
  Value result;
  std::vector<std::string> sent;  ///< every statement the action sends
  std::string readBack;
  Rows after;
};

// GoogleTest finds this through the namespace of Case and prints the name instead of the bytes of
// the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// The action runs long after this call returns, so it captures copies. The field pointer must
// outlive it, which string literals do.
Action Put(const char* field, Value value) {
  return [field, value](TQuellarQry& q) {
    q.FieldPut(Value(field), value);
    return q.Save();
  };
}

// Both edits come before a single Save, so a case expects one UPDATE with two assignments.
Action PutTwo(const char* field, Value value, const char* field2, Value value2) {
  return [=](TQuellarQry& q) {
    q.FieldPut(Value(field), value);
    q.FieldPut(Value(field2), value2);
    return q.Save();
  };
}

// Wraps the bool in a Value so that Delete fits Action and can be compared with the case's result.
Value Delete(TQuellarQry& q) { return Value(q.Delete()); }

// The cases count on the rows coming in key order: record 1 is id 3 and record 2 is id 7, the row
// with a NULL date.
const std::vector<std::string> kClientes = {
    "CREATE TABLE clientes (id INT NOT NULL PRIMARY KEY, name VARCHAR(30) NULL, alta DATE NULL)",
    "INSERT INTO clientes VALUES (3, 'Carl', '2010-08-01'), (7, 'Bob', NULL), (9, 'Dora', '2011-01-02')"};
// Opens the query, and stands again at the end of a case's sent list because a successful write
// reloads with the same statement.
const char* const kAllClientes = "SELECT * FROM clientes";
const char* const kReadClientes = "SELECT id, name, alta FROM clientes ORDER BY id";
// What the table must still hold after an action that writes nothing.
const Rows kClientesBefore = {{"3", "Carl", "2010-08-01"}, {"7", "Bob", Cell()}, {"9", "Dora", "2011-01-02"}};

// Without keys: NULL, the empty text, two identical rows, and another.
const std::vector<std::string> kNoKeys = {"CREATE TABLE t (a VARCHAR(10) NULL, b INT NOT NULL)",
                                          "INSERT INTO t VALUES (NULL, 5), ('', 5), ('x', 5), ('x', 5), ('y', 6)"};
// NULL sorts before the empty text, so the records are 1 NULL, 2 empty, 3 and 4 the identical
// rows, 5 'y'. The row numbers in the cases depend on this order.
const char* const kAllNoKeys = "SELECT * FROM t ORDER BY a, b";
// Sorting by b as well fixes the place of a changed twin: ('x', 5) comes before ('x', 9).
const char* const kReadNoKeys = "SELECT a, b FROM t ORDER BY a, b";

// The value 1 occurs twice in k, so the index cannot find one row and the condition has to use v
// too.
const std::vector<std::string> kIndexOnly = {"CREATE TABLE u (k INT NOT NULL, v VARCHAR(10) NULL, KEY (k))",
                                             "INSERT INTO u VALUES (1, 'a'), (1, 'b'), (2, 'c')"};
const char* const kAllIndexOnly = "SELECT * FROM u ORDER BY k, v";
const char* const kReadIndexOnly = "SELECT k, v FROM u ORDER BY k, v";

// With the whole primary key selected, a write is one statement and a reload. Otherwise a SELECT
// with LIMIT 2 comes first. One row back means the write may follow; two rows lead to a GROUP BY
// over the table's columns, where one group means the rows are identical. Record 3 of the table
// without keys takes that path: two rows ('x', 5), one group, then a write with LIMIT 1 that
// leaves the twin alone. Texts emptied in a nullable column are written as NULL, as "name emptied"
// shows.
const std::vector<Case> kCases = {
    {"name edited",
     kClientes,
     kAllClientes,
     2,
     Put("name", Value("Ann")),
     Value(true),
     {"UPDATE clientes SET name='Ann' WHERE id = 7", kAllClientes},
     kReadClientes,
     {{"3", "Carl", "2010-08-01"}, {"7", "Ann", Cell()}, {"9", "Dora", "2011-01-02"}}},
    {"nothing edited",
     kClientes,
     kAllClientes,
     2,
     [](TQuellarQry& q) { return q.Save(); },
     Value(false),
     {},
     kReadClientes,
     kClientesBefore},
    {"key edited: found by its value as read",
     kClientes,
     kAllClientes,
     2,
     Put("id", Value(8)),
     Value(true),
     {"UPDATE clientes SET id=8 WHERE id = 7", kAllClientes},
     kReadClientes,
     {{"3", "Carl", "2010-08-01"}, {"8", "Bob", Cell()}, {"9", "Dora", "2011-01-02"}}},
    {"key and name edited",
     kClientes,
     kAllClientes,
     2,
     PutTwo("id", Value(8), "name", Value("Ann")),
     Value(true),
     {"UPDATE clientes SET id=8,name='Ann' WHERE id = 7", kAllClientes},
     kReadClientes,
     {{"3", "Carl", "2010-08-01"}, {"8", "Ann", Cell()}, {"9", "Dora", "2011-01-02"}}},
    {"name emptied",
     kClientes,
     kAllClientes,
     1,
     Put("name", Value("")),
     Value(true),
     {"UPDATE clientes SET name=NULL WHERE id = 3", kAllClientes},
     kReadClientes,
     {{"3", Cell(), "2010-08-01"}, {"7", "Bob", Cell()}, {"9", "Dora", "2011-01-02"}}},
    {"date set",
     kClientes,
     kAllClientes,
     2,
     Put("alta", SQLDATE2CLIP(std::string_view("2012-03-04"))),
     Value(true),
     {"UPDATE clientes SET alta='2012-03-04' WHERE id = 7", kAllClientes},
     kReadClientes,
     {{"3", "Carl", "2010-08-01"}, {"7", "Bob", "2012-03-04"}, {"9", "Dora", "2011-01-02"}}},
    {"blank row inserted",
     kClientes,
     kAllClientes,
     2,
     [](TQuellarQry& q) {
       // With false the blank row goes into the query's own buffers, so FieldPut and Save act on
       // it directly. It asks the server for the column defaults, which is why that SELECT heads
       // the expected list. The id is never set and is sent as 0, while the NULL date is left out
       // of the INSERT.
       q.GetBlankRow(Value(false));
       q.FieldPut(Value("name"), Value("Ann"));
       return q.Save();
     },
     Value(true),
     {"SELECT COLUMN_NAME, COLUMN_DEFAULT, EXTRA FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND "
      "TABLE_NAME = 'clientes'",
      "INSERT INTO clientes SET id=0,name='Ann'", kAllClientes},
     kReadClientes,
     {{"0", "Ann", Cell()}, {"3", "Carl", "2010-08-01"}, {"7", "Bob", Cell()}, {"9", "Dora", "2011-01-02"}}},
    {"row deleted",
     kClientes,
     kAllClientes,
     2,
     Delete,
     Value(true),
     {"DELETE FROM clientes WHERE id = 7", kAllClientes},
     kReadClientes,
     {{"3", "Carl", "2010-08-01"}, {"9", "Dora", "2011-01-02"}}},
    {"table emptied",
     kClientes,
     kAllClientes,
     2,
     [](TQuellarQry& q) { return Value(q.Zap()); },
     Value(true),
     {"DELETE FROM clientes", kAllClientes},
     kReadClientes,
     {}},
    {"zap removes rows the query's WHERE did not select",
     kClientes,
     "SELECT * FROM clientes WHERE id > 5",
     1,
     [](TQuellarQry& q) { return Value(q.Zap()); },
     Value(true),
     {"DELETE FROM clientes", "SELECT * FROM clientes WHERE id > 5"},
     kReadClientes,
     {}},

    {"no keys: one of two identical rows deleted",
     kNoKeys,
     kAllNoKeys,
     3,
     Delete,
     Value(true),
     {"SELECT * FROM t WHERE a = 'x' AND HEX(a) = HEX(CONCAT(LEFT(a, 0), 'x')) AND b = 5 LIMIT 2",
      "SELECT 1 FROM t WHERE a = 'x' AND HEX(a) = HEX(CONCAT(LEFT(a, 0), 'x')) AND b = 5 GROUP BY HEX(a), b LIMIT 2",
      "DELETE FROM t WHERE a = 'x' AND HEX(a) = HEX(CONCAT(LEFT(a, 0), 'x')) AND b = 5 LIMIT 1", kAllNoKeys},
     kReadNoKeys,
     {{Cell(), "5"}, {"", "5"}, {"x", "5"}, {"y", "6"}}},
    {"no keys: the NULL row deleted, not the empty text",
     kNoKeys,
     kAllNoKeys,
     1,
     Delete,
     Value(true),
     {"SELECT * FROM t WHERE a IS NULL AND b = 5 LIMIT 2", "DELETE FROM t WHERE a IS NULL AND b = 5 LIMIT 1",
      kAllNoKeys},
     kReadNoKeys,
     {{"", "5"}, {"x", "5"}, {"x", "5"}, {"y", "6"}}},
    {"no keys: the empty text deleted, not the NULL",
     kNoKeys,
     kAllNoKeys,
     2,
     Delete,
     Value(true),
     {"SELECT * FROM t WHERE a = '' AND HEX(a) = HEX(CONCAT(LEFT(a, 0), '')) AND b = 5 LIMIT 2",
      "DELETE FROM t WHERE a = '' AND HEX(a) = HEX(CONCAT(LEFT(a, 0), '')) AND b = 5 LIMIT 1", kAllNoKeys},
     kReadNoKeys,
     {{Cell(), "5"}, {"x", "5"}, {"x", "5"}, {"y", "6"}}},
    {"no keys: one of two identical rows updated",
     kNoKeys,
     kAllNoKeys,
     3,
     Put("b", Value(9)),
     Value(true),
     {"SELECT * FROM t WHERE a = 'x' AND HEX(a) = HEX(CONCAT(LEFT(a, 0), 'x')) AND b = 5 LIMIT 2",
      "SELECT 1 FROM t WHERE a = 'x' AND HEX(a) = HEX(CONCAT(LEFT(a, 0), 'x')) AND b = 5 GROUP BY HEX(a), b LIMIT 2",
      "UPDATE t SET b=9 WHERE a = 'x' AND HEX(a) = HEX(CONCAT(LEFT(a, 0), 'x')) AND b = 5 LIMIT 1", kAllNoKeys},
     kReadNoKeys,
     {{Cell(), "5"}, {"", "5"}, {"x", "5"}, {"x", "9"}, {"y", "6"}}},
    {"no keys: the NULL row updated",
     kNoKeys,
     kAllNoKeys,
     1,
     Put("a", Value("z")),
     Value(true),
     {"SELECT * FROM t WHERE a IS NULL AND b = 5 LIMIT 2", "UPDATE t SET a='z' WHERE a IS NULL AND b = 5 LIMIT 1",
      kAllNoKeys},
     kReadNoKeys,
     {{"", "5"}, {"x", "5"}, {"x", "5"}, {"y", "6"}, {"z", "5"}}},
    {"no keys: the empty text updated",
     kNoKeys,
     kAllNoKeys,
     2,
     Put("b", Value(7)),
     Value(true),
     {"SELECT * FROM t WHERE a = '' AND HEX(a) = HEX(CONCAT(LEFT(a, 0), '')) AND b = 5 LIMIT 2",
      "UPDATE t SET b=7 WHERE a = '' AND HEX(a) = HEX(CONCAT(LEFT(a, 0), '')) AND b = 5 LIMIT 1", kAllNoKeys},
     kReadNoKeys,
     {{Cell(), "5"}, {"", "7"}, {"x", "5"}, {"x", "5"}, {"y", "6"}}},
    {"no keys: an empty text in a NOT NULL column",
     {"CREATE TABLE t2 (a VARCHAR(10) NOT NULL, b INT NOT NULL)", "INSERT INTO t2 VALUES ('', 5), ('x', 5)"},
     "SELECT * FROM t2 ORDER BY a",
     1,
     Delete,
     Value(true),
     {"SELECT * FROM t2 WHERE a = '' AND HEX(a) = HEX(CONCAT(LEFT(a, 0), '')) AND b = 5 LIMIT 2",
      "DELETE FROM t2 WHERE a = '' AND HEX(a) = HEX(CONCAT(LEFT(a, 0), '')) AND b = 5 LIMIT 1",
      "SELECT * FROM t2 ORDER BY a"},
     "SELECT a, b FROM t2",
     {{"x", "5"}}},

    {"non-unique index only: the row found by all its values",
     kIndexOnly,
     kAllIndexOnly,
     1,
     Put("v", Value("z")),
     Value(true),
     {"SELECT * FROM u WHERE k = 1 AND v = 'a' AND HEX(v) = HEX(CONCAT(LEFT(v, 0), 'a')) LIMIT 2",
      "UPDATE u SET v='z' WHERE k = 1 AND v = 'a' AND HEX(v) = HEX(CONCAT(LEFT(v, 0), 'a')) LIMIT 1", kAllIndexOnly},
     kReadIndexOnly,
     {{"1", "b"}, {"1", "z"}, {"2", "c"}}},
    {"non-unique index only: one row deleted",
     kIndexOnly,
     kAllIndexOnly,
     2,
     Delete,
     Value(true),
     {"SELECT * FROM u WHERE k = 1 AND v = 'b' AND HEX(v) = HEX(CONCAT(LEFT(v, 0), 'b')) LIMIT 2",
      "DELETE FROM u WHERE k = 1 AND v = 'b' AND HEX(v) = HEX(CONCAT(LEFT(v, 0), 'b')) LIMIT 1", kAllIndexOnly},
     kReadIndexOnly,
     {{"1", "a"}, {"2", "c"}}},

    {"composite primary key",
     {"CREATE TABLE p (a INT NOT NULL, b INT NOT NULL, c VARCHAR(5) NULL, PRIMARY KEY (a, b))",
      "INSERT INTO p VALUES (1, 1, 'x'), (1, 2, 'y')"},
     "SELECT * FROM p",
     2,
     Put("c", Value("q")),
     Value(true),
     {"UPDATE p SET c='q' WHERE a = 1 AND b = 2", "SELECT * FROM p"},
     "SELECT a, b, c FROM p ORDER BY a, b",
     {{"1", "1", "x"}, {"1", "2", "q"}}},
    {"primary key not selected: a row its selected values tell apart",
     {"CREATE TABLE s (id INT NOT NULL PRIMARY KEY, v VARCHAR(5) NULL)", "INSERT INTO s VALUES (1, 'a'), (2, 'c')"},
     "SELECT v FROM s ORDER BY id",
     2,
     Put("v", Value("b")),
     Value(true),
     {"SELECT * FROM s WHERE v = 'c' AND HEX(v) = HEX(CONCAT(LEFT(v, 0), 'c')) LIMIT 2",
      "UPDATE s SET v='b' WHERE v = 'c' AND HEX(v) = HEX(CONCAT(LEFT(v, 0), 'c')) LIMIT 1",
      "SELECT v FROM s ORDER BY id"},
     "SELECT id, v FROM s ORDER BY id",
     {{"1", "a"}, {"2", "b"}}},
};

// Each case is a test of its own in its own database, so the cases can reuse the table names.
class WriteBackTest : public TableFixture, public ::testing::WithParamInterface<Case> {};

TEST_P(WriteBackTest, SendsItsStatementAndChangesOnlyTheTargetedRow) {
  const Case& c = GetParam();
  for (const std::string& statement : c.setup) Exec(statement);
  auto q = Query(c.query);
  // Stops the test if the cursor is elsewhere, since the action would then write to another row
  // than the case describes.
  ASSERT_EQ(q->GoTo(Value(c.row)), c.row);
  // Forgets the set-up and the query's opening SELECT, so the list below starts with the action's
  // first statement.
  Sent();

  EXPECT_EQ(c.act(*q), c.result);

  EXPECT_EQ(Sent(), c.sent);
  // Read uses a connection of its own, so it shows what the server stored, not the query's
  // buffers, and adds nothing to the recorded statements.
  EXPECT_EQ(Read(c.readBack), c.after);
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
  // Holds for the inserted blank row as well: after Save the query is no longer appending.
  EXPECT_FALSE(q->lAppend);
}

// A server that tells table names apart by case: every write names the
// table as the statement does.
TEST_F(TableFixture, WritesNameTheTableAsTheStatementDoes) {
  // The two names differ in case alone, so the server must keep such tables apart for both to be
  // created. Only Mixed has a default for name, which shows later whose column defaults the blank
  // row took.
  Exec("CREATE TABLE Mixed (id INT NOT NULL PRIMARY KEY, name VARCHAR(10) NULL DEFAULT ' d')");
  Exec("CREATE TABLE mixed (id INT NOT NULL PRIMARY KEY, name VARCHAR(10) NULL)");
  Exec("INSERT INTO Mixed VALUES (1, 'a'), (2, 'b')");
  // Shares id 1 with the row deleted from Mixed below, so a DELETE sent to the wrong table would
  // remove it.
  Exec("INSERT INTO mixed VALUES (1, 'lower')");
  auto q = Query("SELECT * FROM Mixed");
  q->GoTo(Value(2));
  q->FieldPut(Value("name"), Value("z"));
  Sent();
  EXPECT_EQ(q->Save(), Value(true));
  EXPECT_EQ(Sent(), (std::vector<std::string>{"UPDATE Mixed SET name='z' WHERE id = 2", "SELECT * FROM Mixed"}));
  q->GetBlankRow(Value(false));
  // Sets the id and leaves name as the blank row gave it, so the default ' d' has to reach the
  // INSERT with its leading blank.
  q->FieldPut(Value("id"), Value(3));
  EXPECT_EQ(q->Save(), Value(true));
  // The cursor is placed anew because Save has reloaded the rows; record 1 is id 1.
  q->GoTo(Value(1));
  EXPECT_TRUE(q->Delete());
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
  // Row 1 is deleted, row 2 updated and row 3 inserted with the default, while the lower-case
  // table keeps its one row.
  EXPECT_EQ(Read("SELECT * FROM Mixed ORDER BY id"), (Rows{{"2", "z"}, {"3", " d"}}));
  EXPECT_EQ(Read("SELECT * FROM mixed"), (Rows{{"1", "lower"}}));
}

// Columns of any name the server accepts: reserved words, blanks, a
// backquote, a name that reads as a number, bytes above 127. Save, Delete
// and a blank row name each column so that the server takes it.
TEST_F(TableFixture, ColumnsOfAnyNameTheServerAcceptsAreWrittenAndFound) {
  // The doubled backquote stands for a single one, so the column is called a`b. The literal is
  // split after \x9f because a hex escape takes in as many hex digits as follow, and the "e" would
  // become part of it.
  Exec(
      "CREATE TABLE n (`key` INT NOT NULL PRIMARY KEY, `order` VARCHAR(5) NULL, `my col` INT NULL,"
      " `a``b` INT NULL DEFAULT 3, `1e5` INT NULL, `gr\xc3\xb6\xc3\x9f"
      "e` INT NULL, name INT NULL)");
  // Has no key, so both reserved words must also be quoted in the condition and in the statements
  // that test it.
  Exec("CREATE TABLE nk (`select` VARCHAR(5) NULL, `from` INT NOT NULL)");
  Exec("INSERT INTO n VALUES (1, 'a', 1, 1, 1, 1, 1), (2, 'b', 2, 2, 2, 2, 2)");
  Exec("INSERT INTO nk VALUES ('x', 1), ('y', 2)");
  auto q = Query("SELECT * FROM n ORDER BY `key`");
  q->GoTo(Value(2));
  // FieldPut takes the bare names, without quotes and with a single backquote; quoting is left to
  // the statements Save builds. The text column gets "z", the INT columns 9.
  for (const char* field : {"order", "my col", "a`b", "1e5",
                            "gr\xc3\xb6\xc3\x9f"
                            "e",
                            "name"})
    q->FieldPut(Value(field), field == std::string("order") ? Value("z") : Value(9));
  Sent();
  EXPECT_EQ(q->Save(), Value(true));
  // Names are quoted where the server needs it: reserved words, a blank, a backquote, and 1e5,
  // which would read as a number. The name with bytes above 127 and the plain name stay bare.
  EXPECT_EQ(Sent().front(),
            "UPDATE n SET `order`='z',`my col`=9,`a``b`=9,`1e5`=9,gr\xc3\xb6\xc3\x9f"
            "e=9,name=9 WHERE `key` = 2");
  q->GetBlankRow(Value(false));
  // Sets just the key, so the other columns show what the blank row gives them: 3 from the default
  // of a`b, and NULL for the rest.
  q->FieldPut(Value("key"), Value(3));
  EXPECT_EQ(q->Save(), Value(true));
  q->GoTo(Value(1));
  EXPECT_TRUE(q->Delete());
  auto k = Query("SELECT * FROM nk ORDER BY `from`");
  // Record 2 is ('y', 2). The edit changes a column that is also part of the condition, so the row
  // must be found by `from` as read, 2, and not by 7.
  k->GoTo(Value(2));
  k->FieldPut(Value("from"), Value(7));
  EXPECT_EQ(k->Save(), Value(true));
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
  // Key 1 is gone, key 2 holds the edits, and in key 3 the fourth column has its default while the
  // others are NULL.
  EXPECT_EQ(Read("SELECT * FROM n ORDER BY `key`"),
            (Rows{{"2", "z", "9", "9", "9", "9", "9"}, {"3", Cell(), Cell(), "3", Cell(), Cell(), Cell()}}));
  EXPECT_EQ(Read("SELECT * FROM nk ORDER BY `from`"), (Rows{{"x", "1"}, {"y", "7"}}));
}

// GoogleTest accepts letters, digits and underscores in a test name, so other characters become
// underscores: "name edited" gives name_edited. Case names must stay distinct after this, as
// duplicate test names are refused. The cast keeps isalnum defined for chars that are negative.
INSTANTIATE_TEST_SUITE_P(Tables, WriteBackTest, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string name;
  for (const char* p = info.param.name; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
});

}  // namespace
}  // namespace quellar::test

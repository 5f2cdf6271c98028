// A write whose row another connection has changed or removed since it was
// read finds no row: that is reported, the edit stays in the buffers and the
// query does not read its result again. A row found but left as it was (the
// values written are the ones it holds) is no failure.
#include <string>
#include <vector>

#include "tests/editing/table_fixture.h"

namespace quellar::test {
namespace {

class RowNotFoundTest : public TableFixture {
 protected:
  void SetUp() override {
    TableFixture::SetUp();
    Exec("CREATE TABLE clientes (id INT NOT NULL PRIMARY KEY, name VARCHAR(30) NULL)");
    Exec("CREATE TABLE nokey (a VARCHAR(10) NULL, b INT NOT NULL)");
    Fill();
  }

  void Fill() {
    Exec("DELETE FROM clientes");
    Exec("DELETE FROM nokey");
    Exec("INSERT INTO clientes VALUES (3, 'Carl'), (7, 'Bob')");
    Exec("INSERT INTO nokey VALUES ('x', 1), ('y', 2)");
  }

  /// Runs a statement on a connection of its own, as another user would.
  void Elsewhere(const std::string& statement) {
    auto other = Connect();
    other->SelectDB(Value(Database()));
    EXPECT_TRUE(other->SqlQuery(statement)) << statement;
    other->End();
  }

  static ErrorRecord NotFound(const std::string& table) { return Internal(kErrRowNotFound, "Row not found: " + table); }
};

TEST_F(RowNotFoundTest, AnUpdateOfARowRemovedElsewhereIsReportedAndKeepsTheEdit) {
  struct Case {
    const char* name;
    const char* query;
    const char* elsewhere;
    const char* table;
  };
  const std::vector<Case> cases = {
      {"key: the row removed", "SELECT * FROM clientes ORDER BY id", "DELETE FROM clientes WHERE id = 7", "clientes"},
      {"key: the key changed", "SELECT * FROM clientes ORDER BY id", "UPDATE clientes SET id = 8 WHERE id = 7",
       "clientes"},
      {"no key: a value changed", "SELECT * FROM nokey ORDER BY b", "UPDATE nokey SET a = 'X' WHERE b = 2", "nokey"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fill();
    auto q = Query(c.query);
    q->GoTo(Value(2));
    const Value field = q->FieldName(Value(2)) == "name" ? Value("name") : Value("b");
    const Value edit = field.text() == "name" ? Value("Ann") : Value(9);
    q->FieldPut(field, edit);
    Elsewhere(c.elsewhere);
    Sent();
    EXPECT_EQ(q->Save(), Value(true));
    EXPECT_EQ(Sent().size(), 1u) << "nothing is read again";
    EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{NotFound(c.table)});
    EXPECT_TRUE(q->FieldGet(field).exactEquals(q->VerifyValue(Value(2), edit))) << "the edit stays";
    EXPECT_FALSE(q->IsEqual(field));
    q->End();
  }
}

TEST_F(RowNotFoundTest, ADeleteOfARowRemovedElsewhereIsReported) {
  auto q = Query("SELECT * FROM clientes ORDER BY id");
  q->GoTo(Value(2));
  Elsewhere("DELETE FROM clientes WHERE id = 7");
  Sent();
  EXPECT_TRUE(q->Delete());
  EXPECT_EQ(Sent(), std::vector<std::string>{"DELETE FROM clientes WHERE id = 7"});
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{NotFound("clientes")});
  EXPECT_EQ(q->nRecCount, 2) << "nothing is read again";
}

TEST_F(RowNotFoundTest, ARowFoundButLeftAsItWasIsNoFailure) {
  auto q = Query("SELECT * FROM clientes ORDER BY id");
  q->GoTo(Value(2));
  q->FieldPut(Value("name"), Value("Ann"));
  Elsewhere("UPDATE clientes SET name = 'Ann' WHERE id = 7");
  EXPECT_EQ(q->Save(), Value(true));
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
  // An emptied table: Zap finds no row, which is what it asked for.
  Elsewhere("DELETE FROM clientes");
  EXPECT_TRUE(q->Zap());
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
}

TEST_F(RowNotFoundTest, AQueryWithoutARowHasNoRowToWrite) {
  auto q = Query("SELECT * FROM clientes WHERE id > 100");
  q->FieldPut(Value("name"), Value("Ann"));
  Sent();
  EXPECT_EQ(q->Save(), Value(true));
  EXPECT_FALSE(q->Delete());
  EXPECT_EQ(Sent(), std::vector<std::string>{});
  EXPECT_EQ(TakeErrors(), (std::vector<ErrorRecord>{NotFound("clientes"), NotFound("clientes")}));
}

// A write finds the row its buffers were read from, whatever the cursor's
// number says since; buffers that hold a blank row were read from none.
TEST_F(RowNotFoundTest, AWriteFindsTheRowItsBuffersWereReadFrom) {
  auto q = Query("SELECT * FROM clientes ORDER BY id");
  q->GoTo(Value(1));
  q->nRecNo = 2;
  q->FieldPut(Value("name"), Value("Ann"));
  Sent();
  EXPECT_EQ(q->Save(), Value(true));
  EXPECT_EQ(Sent().front(), "UPDATE clientes SET name='Ann' WHERE id = 3");
  EXPECT_EQ(Read("SELECT * FROM clientes ORDER BY id"), (Rows{{"3", "Ann"}, {"7", "Bob"}}));

  q->GoTo(Value(2));
  q->GetBlankRow(Value(false));
  Sent();
  EXPECT_FALSE(q->Delete());
  EXPECT_EQ(Sent(), std::vector<std::string>{});
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{NotFound("clientes")});
  EXPECT_EQ(Read("SELECT * FROM clientes ORDER BY id"), (Rows{{"3", "Ann"}, {"7", "Bob"}}));
}

}  // namespace
}  // namespace quellar::test

// What editing refuses: queries over no table or several, values of another
// kind than the field's, and statements the server refuses.
#include <string>
#include <vector>

#include "tests/editing/table_fixture.h"

namespace quellar::test {
namespace {

// Brings GetBlankRow, FieldPut, Save, Delete and Zap to the cases where nothing may be written or
// the server says no, and checks the answer, the errors and the statements sent. A refusal by the
// library itself sends no statement and leaves an internal error; a refusal by the server comes
// after the statement has gone out. The answers differ: Delete is false in both cases, while Save
// is true as soon as its statement was sent.
class RefusalsTest : public TableFixture {
 protected:
  void SetUp() override {
    TableFixture::SetUp();
    Exec("CREATE TABLE clientes (id INT NOT NULL PRIMARY KEY, name VARCHAR(30) NULL, alta DATE NULL)");
    Exec("CREATE TABLE other (id INT NOT NULL PRIMARY KEY)");
    Exec("INSERT INTO clientes VALUES (3, 'Carl', NULL), (7, 'Bob', NULL)");
    Exec("INSERT INTO other VALUES (1)");
  }
};

TEST_F(RefusalsTest, QueriesNotOverOneTableWriteNothing) {
  for (const char* statement : {"SELECT * FROM clientes, other", "SELECT 1"}) {
    SCOPED_TRACE(statement);
    auto q = Query(statement);
    Sent();
    TakeErrors();

    EXPECT_EQ(q->GetBlankRow(), Value());
    EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{Internal(kErrBlankRowTables)});
    EXPECT_FALSE(q->lAppend);

    // The refused GetBlankRow left append mode off, so it is set by hand to bring Save to its
    // insert.
    q->lAppend = true;
    // An empty Value here, unlike the false Save gives when there is nothing to write.
    EXPECT_EQ(q->Save(), Value());
    EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{Internal(kErrSaveTables)});
    EXPECT_TRUE(q->lAppend) << "append mode stays on";

    EXPECT_FALSE(q->Delete());
    EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{Internal(kErrDeleteTables)});
    EXPECT_FALSE(q->Zap());
    EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{Internal(kErrDeleteTables)});

    EXPECT_EQ(Sent(), std::vector<std::string>{});
  }
  EXPECT_EQ(Read("SELECT COUNT(*) FROM clientes"), (Rows{{"2"}}));
}

TEST_F(RefusalsTest, AValueOfAnotherKindIsNotSaved) {
  auto q = Query("SELECT * FROM clientes");
  Sent();
  EXPECT_EQ(q->FieldPut(Value("name"), Value(5)), Value());
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{Internal(kErrFieldKind)});
  // FieldPut left the buffer as it was, so Save finds no change and answers false without an error
  // of its own.
  EXPECT_EQ(q->Save(), Value(false));
  EXPECT_EQ(Sent(), std::vector<std::string>{});
}

TEST_F(RefusalsTest, AStatementTheServerRefusesIsReportedAndStillCountsAsBuilt) {
  auto q = Query("SELECT * FROM clientes");
  q->GoTo(Value(2));
  Sent();
  q->FieldPut(Value("id"), Value(3));  // the key of the other row
  EXPECT_EQ(q->Save(), Value(true));
  EXPECT_EQ(Sent(), std::vector<std::string>{"UPDATE clientes SET id=3 WHERE id = 7"}) << "no reload";
  auto errors = TakeErrors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].subsystem, "MYSQL");
  EXPECT_EQ(errors[0].subCode, 1062);

  q->GetBlankRow(Value(false));
  q->FieldPut(Value("id"), Value(7));
  Sent();
  EXPECT_EQ(q->Save(), Value(true));
  EXPECT_EQ(Sent(), std::vector<std::string>{"INSERT INTO clientes SET id=7"});
  EXPECT_EQ(TakeErrors().size(), 1u);
  EXPECT_TRUE(q->lAppend) << "the refused blank row stays a row to insert";
  EXPECT_EQ(Read("SELECT id, name FROM clientes ORDER BY id"), (Rows{{"3", "Carl"}, {"7", "Bob"}}));
}

// After a refused insert the buffers hold the blank row and the caller's
// edits, no row of the table: the next Save inserts them again, whether the
// row was edited in the query's buffers or through its row object, and the
// row at the cursor is never written.
TEST_F(RefusalsTest, ARefusedInsertStaysARowToInsertAndTouchesNoOtherRow) {
  for (const bool rowObject : {false, true}) {
    SCOPED_TRACE(rowObject ? "row object" : "query buffers");
    Exec("DELETE FROM clientes");
    Exec("INSERT INTO clientes VALUES (3, 'Carl', NULL), (7, 'Bob', NULL)");
    auto q = Query("SELECT * FROM clientes ORDER BY id");
    q->GoTo(Value(2));
    const Value row = q->GetBlankRow(Value(rowObject));
    const auto put = [&](const char* field, const Value& value) {
      if (rowObject)
        Send(q->oRow, std::string("_") + field, {value});
      else
        q->FieldPut(Value(field), value);
    };
    put("id", Value(3));  // the key of another row
    put("name", Value("Ann"));
    Sent();
    EXPECT_EQ(q->Save(), Value(true));
    EXPECT_EQ(TakeErrors().size(), 1u);
    EXPECT_TRUE(q->lAppend);
    EXPECT_EQ(q->Save(), Value(true)) << "sent again as an insert, refused again";
    EXPECT_EQ(TakeErrors().size(), 1u);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"INSERT INTO clientes SET id=3,name='Ann'",
                                                "INSERT INTO clientes SET id=3,name='Ann'"}));
    EXPECT_EQ(Read("SELECT id, name FROM clientes ORDER BY id"), (Rows{{"3", "Carl"}, {"7", "Bob"}}));

    q->FieldPut(Value("id"), Value(8));
    EXPECT_EQ(q->Save(), Value(true));
    EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
    EXPECT_FALSE(q->lAppend);
    EXPECT_EQ(Read("SELECT id, name FROM clientes ORDER BY id"), (Rows{{"3", "Carl"}, {"7", "Bob"}, {"8", "Ann"}}));
    q->End();
  }
}

TEST_F(RefusalsTest, ADeleteTheServerRefusesIsFalse) {
  struct Case {
    const char* name;
    std::vector<std::string> changes;  ///< made after the query read its rows
    std::vector<std::string> sent;
    int code;
  };
  const std::vector<Case> cases = {
      {"a row another table refers to",
       {"CREATE TABLE child (id INT NOT NULL, FOREIGN KEY (id) REFERENCES clientes (id))",
        "INSERT INTO child VALUES (3)"},
       {"DELETE FROM clientes WHERE id = 3"},
       1451},
      // Without the table its key cannot be known whole: the rows the
      // condition holds for are asked first, which the server refuses.
      {"the table dropped",
       {"DROP TABLE child", "DROP TABLE clientes"},
       {"SELECT * FROM clientes WHERE id = 3 LIMIT 2"},
       1146},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto q = Query("SELECT * FROM clientes");
    for (const std::string& change : c.changes) Exec(change);
    Sent();
    TakeErrors();
    EXPECT_FALSE(q->Delete());
    EXPECT_EQ(Sent(), c.sent);
    const std::vector<ErrorRecord> errors = TakeErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].subCode, c.code);
    q->End();
  }
}

}  // namespace
}  // namespace quellar::test

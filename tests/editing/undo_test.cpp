// Undo restores edits from the values as read; IsEqual tells an edited
// field from an unedited one.
#include <functional>
#include <string>
#include <vector>

#include "quellar/core/text.h"
#include "tests/editing/table_fixture.h"

namespace quellar::test {
namespace {

// One row, with name and id edited but not saved, is where each test starts; alta stays NULL and
// unedited for contrast.
class UndoTest : public TableFixture {
 protected:
  void SetUp() override {
    TableFixture::SetUp();
    Exec("CREATE TABLE clientes (id INT NOT NULL PRIMARY KEY, name VARCHAR(30) NULL, alta DATE NULL)");
    Exec("INSERT INTO clientes VALUES (7, 'Bob', NULL)");
    Edit();
  }

  // A fresh query on the row, with its name and id edited.
  void Edit() {
    // The table test calls Edit once per case, so the former query is ended before a new one
    // opens.
    if (q_) q_->End();
    q_ = Query("SELECT * FROM clientes");
    width_ = static_cast<size_t>(q_->FieldLen(Value("name")));
    q_->FieldPut(Value("name"), Value("Ann"));
    q_->FieldPut(Value("id"), Value(8));
    // Leaves the error record empty, so that a case compares the errors of its own Undo.
    TakeErrors();
  }

  Value Padded(const char* text) const { return Value(PadR(text, width_)); }

  std::shared_ptr<TQuellarQry> q_;
  size_t width_ = 0;
};

TEST_F(UndoTest, RestoresOneFieldOrTheWholeRow) {
  struct Case {
    const char* name;
    Value field;
    Value nameAfter;
    Value idAfter;
    std::vector<ErrorRecord> errors;
  };
  // Fields count from 1, so position 2 is name. The two kinds of bad argument differ: an unknown
  // name records an error and still restores the row, a position out of range records an error and
  // leaves both edits.
  const std::vector<Case> cases = {
      {"by name", Value("name"), Padded("Bob"), Value(8), {}},
      {"by name in capitals", Value("NAME"), Padded("Bob"), Value(8), {}},
      {"by position", Value(2), Padded("Bob"), Value(8), {}},
      {"every field", Value(), Padded("Bob"), Value(7), {}},
      {"a name that is no field restores every field",
       Value("nosuch"),
       Padded("Bob"),
       Value(7),
       {Internal(kErrFieldName)}},
      {"a position outside the fields restores nothing",
       Value(9),
       Padded("Ann"),
       Value(8),
       {Internal(kErrFieldPosition)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Edit();
    q_->Undo(c.field);
    EXPECT_EQ(TakeErrors(), c.errors);
    EXPECT_EQ(q_->FieldGet(Value("name")), c.nameAfter);
    EXPECT_EQ(q_->FieldGet(Value("id")), c.idAfter);
  }
}

TEST_F(UndoTest, AnUndoneRowSavesNothing) {
  // With the values as read back in place, Save finds no difference: it returns false and sends
  // neither a write nor a reload.
  q_->Undo();
  Sent();
  EXPECT_EQ(q_->Save(), Value(false));
  EXPECT_EQ(Sent(), std::vector<std::string>{});
}

TEST_F(UndoTest, IsEqualComparesTheCurrentValueWithTheValueAsRead) {
  EXPECT_FALSE(q_->IsEqual(Value("name")));
  EXPECT_FALSE(q_->IsEqual(Value("ID")));
  EXPECT_TRUE(q_->IsEqual(Value("alta")));
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
  q_->Undo(Value("name"));
  EXPECT_TRUE(q_->IsEqual(Value("name")));
  // An unknown field gives false, the same answer as an edited one; the recorded error tells them
  // apart.
  EXPECT_FALSE(q_->IsEqual(Value("nosuch")));
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{Internal(kErrFieldName)});
}

TEST_F(UndoTest, AKeyEditedBeforeTheKeyConditionIsFoundByItsValueAsRead) {
  // Both conditions use the values as read, 7 and 'Bob', though the buffers hold 8 and 'Ann'. The
  // HEX comparison adds an exact match, since a collation may take 'bob' for 'Bob'; LEFT(name, 0)
  // is an empty text that gives the literal the column's character set.
  EXPECT_EQ(q_->MakePrimaryKeyWhere(), "id = 7");
  EXPECT_EQ(q_->BuildDataWhere(),
            "id = 7 AND name = 'Bob' AND HEX(name) = HEX(CONCAT(LEFT(name, 0), 'Bob')) AND alta IS NULL");
}

}  // namespace
}  // namespace quellar::test

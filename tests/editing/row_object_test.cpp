// The row object: a detached copy of the current row whose fields read and
// assign as members, everything else passed on to its query; Save and Undo
// work on it while the query holds it.
#include <string>
#include <vector>

#include "quellar/core/text.h"
#include "quellar/query/row.h"
#include "tests/editing/table_fixture.h"

namespace quellar::test {
namespace {

// Each test starts with six rows and an open query on them. A row object is made by GetRowObj and
// driven through Send, so the checks go through the same message path for fields and for names
// passed on.
class RowObjectTest : public TableFixture {
 protected:
  void SetUp() override {
    TableFixture::SetUp();
    Exec("CREATE TABLE clientes (id INT NOT NULL PRIMARY KEY, name VARCHAR(30) NULL)");
    Exec("INSERT INTO clientes VALUES (1, 'a'), (2, 'b'), (3, 'c'), (4, 'd'), (5, 'e'), (6, 'f')");
    q_ = Query("SELECT * FROM clientes");
    // A text field reads padded with blanks to the field's length, so expected values are padded
    // to the same width.
    width_ = static_cast<size_t>(q_->FieldLen(Value("name")));
    // Forgets what the set-up sent, so a later Sent() lists the statements of the test alone.
    Sent();
  }

  Value Padded(const char* text) const { return Value(PadR(text, width_)); }

  std::shared_ptr<TQuellarQry> q_;
  size_t width_ = 0;
};

// GetRowObj with a record number also moves the query's cursor there, so nRecNo is 5 afterwards.
TEST_F(RowObjectTest, AssigningAFieldChangesTheRowObjectOnly) {
  Value row = q_->GetRowObj(Value(5));
  EXPECT_EQ(q_->nRecNo, 5);
  EXPECT_EQ(Send(row, "nRecno"), Value(5));
  // A leading underscore makes the message an assignment, and case does not matter: "_NAME" writes
  // what "name" reads. The value keeps its leading blanks and gets no padding, unlike a value read
  // from the table.
  EXPECT_EQ(Send(row, "_NAME", {Value("  Ann")}), Value("  Ann"));
  EXPECT_EQ(Send(row, "name"), Value("  Ann")) << "stored as given";
  EXPECT_EQ(q_->FieldGet(Value("name")), Padded("e"));
  // The values as read stay in uOldRow beside the edited ones; that is how an edit can be told and
  // undone.
  EXPECT_EQ(Send(row, "uOldRow").get(Value("_name")), Padded("e"));
  EXPECT_EQ(Send(row, "id"), Value(5));
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
}

TEST_F(RowObjectTest, SaveWritesTheRowObjectsRowWhereverTheQueryStands) {
  Value row = q_->GetRowObj(Value(5));
  Send(row, "_name", {Value("Ann")});
  // The cursor now stands on id 2, yet the condition below must name id 5, the row the object was
  // made from.
  q_->GoTo(Value(2));
  Sent();
  EXPECT_EQ(q_->Save(), Value(true));
  // The SET list holds just the edited field. The primary key finds the row, so no test SELECT
  // goes before the UPDATE; the query's own statement is then sent again to reload.
  EXPECT_EQ(Sent(),
            (std::vector<std::string>{"UPDATE clientes SET name='Ann' WHERE id = 5", "SELECT * FROM clientes"}));
  EXPECT_EQ(q_->oRow, Value()) << "Save lets the row object go";
  EXPECT_EQ(Read("SELECT name FROM clientes ORDER BY id"), (Rows{{"a"}, {"b"}, {"c"}, {"d"}, {"Ann"}, {"f"}}));
}

TEST_F(RowObjectTest, ARowObjectLetGoTakesNoPartInSave) {
  Value first = q_->GetRowObj(Value(3));
  // The second row object takes the place of the first in oRow. The edit goes to the first, so
  // Save compares an unedited row, returns false and sends nothing.
  Value second = q_->GetRowObj();
  EXPECT_EQ(q_->oRow, second);
  Send(first, "_name", {Value("Ann")});
  EXPECT_EQ(q_->Save(), Value(false));
  EXPECT_EQ(Sent(), std::vector<std::string>{});
}

TEST_F(RowObjectTest, UndoWorksOnTheRowObjectWhileTheQueryHoldsIt) {
  Value row = q_->GetRowObj(Value(4));
  Send(row, "_name", {Value("Ann")});
  Send(row, "_id", {Value(40)});
  // Undo with a name restores that field alone, so id keeps 40 until the Undo without arguments.
  q_->Undo(Value("name"));
  EXPECT_EQ(Send(row, "name"), Padded("d"));
  EXPECT_EQ(Send(row, "id"), Value(40));
  q_->Undo();
  EXPECT_EQ(Send(row, "id"), Value(4));
}

TEST_F(RowObjectTest, OtherMessagesGoToTheQuery) {
  Value row = q_->GetRowObj(Value(5));
  // Moves the query away from the row object's row, so that an answer of 3 or "c" can come from
  // the query and 5 or "e" from the object.
  q_->GoTo(Value(3));
  EXPECT_EQ(Send(row, "RecNo"), Value(3)) << "the query's current row, not the row object's";
  EXPECT_EQ(Send(row, "RECNO()"), Value(3));
  EXPECT_EQ(Send(row, "FieldGet", {Value("name")}), Padded("c"));
  // A name that is no field is assigned on the query instead, under the same underscore rule.
  EXPECT_EQ(Send(row, "_cWhere", {Value("id > 4")}), Value("id > 4"));
  EXPECT_EQ(q_->cWhere, "id > 4");
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});

  // Only the first argument goes on: SetWhere's reload flag false is lost.
  EXPECT_EQ(Send(row, "SetWhere", {Value("id > 5"), Value(false)}), Value("id > 4"));
  // One statement since the set-up: the reload took place with the new condition, and neither the
  // moves nor the assignment to cWhere sent anything.
  EXPECT_EQ(Sent(), std::vector<std::string>{"SELECT * FROM clientes WHERE id > 5"});
}

TEST_F(RowObjectTest, NamesThatAreNoFieldEndInTheQuerysRecord) {
  Value row = q_->GetRowObj();
  // The failed assignment and the failed read both give an empty Value but record different
  // errors, and the name is recorded without its underscore.
  EXPECT_EQ(Send(row, "_nosuch", {Value(1)}), Value());
  EXPECT_EQ(Send(row, "nosuch"), Value());
  EXPECT_EQ(TakeErrors(), (std::vector<ErrorRecord>{QueryMessageNotFound(kBaseAssignNotFound, "nosuch"),
                                                    QueryMessageNotFound(kBaseMessageNotFound, "nosuch")}));
}

TEST_F(RowObjectTest, SetDataCopiesTheBuffersIntoTheQuery) {
  Value row = q_->GetRowObj(Value(2));
  Send(row, "_name", {Value("Ann")});
  // SetData writes over the buffers of whichever row the query stands on: with the cursor on id 6,
  // the query then reads id 2 and "Ann".
  q_->GoTo(Value(6));
  EXPECT_EQ(Send(row, "SetData"), Value());
  EXPECT_EQ(q_->FieldGet(Value("name")), Padded("Ann"));
  EXPECT_EQ(q_->FieldGet(Value("id")), Value(2));
  EXPECT_FALSE(q_->IsEqual(Value("name")));
  Send(row, "_name", {Value("Zed")});
  EXPECT_EQ(q_->FieldGet(Value("name")), Padded("Ann")) << "the copies are independent";
}

TEST_F(RowObjectTest, ABlankRowObjectIsInsertedBySave) {
  // Called without an argument, GetBlankRow gives a row object that Save inserts; with false it
  // fills the query's own buffers.
  Value row = q_->GetBlankRow();
  Send(row, "_id", {Value(9)});
  Send(row, "_name", {Value("Zed")});
  // Drops what making the blank row may have sent, such as the query for column defaults.
  Sent();
  EXPECT_EQ(q_->Save(), Value(true));
  EXPECT_EQ(Sent(), (std::vector<std::string>{"INSERT INTO clientes SET id=9,name='Zed'", "SELECT * FROM clientes"}));
}

TEST_F(RowObjectTest, ARowObjectFindsItsNullRowAfterTheQueryMoved) {
  Exec("CREATE TABLE t (a VARCHAR(10) NULL, b INT NOT NULL)");
  Exec("INSERT INTO t VALUES (NULL, 5), ('', 5)");
  auto q = Query("SELECT * FROM t ORDER BY a");
  // NULL sorts first, so record 1 is the NULL row. Both rows read as blanks, so the object itself
  // must keep that its value was NULL for the condition to say IS NULL.
  Value row = q->GetRowObj(Value(1));
  Send(row, "_b", {Value(9)});
  q->GoTo(Value(2));  // the empty text, which reads as the same blanks
  Sent();
  EXPECT_EQ(q->Save(), Value(true));
  // One row comes back from the LIMIT 2 query, so the condition is unique and no GROUP BY query
  // follows.
  EXPECT_EQ(Sent(), (std::vector<std::string>{"SELECT * FROM t WHERE a IS NULL AND b = 5 LIMIT 2",
                                              "UPDATE t SET b=9 WHERE a IS NULL AND b = 5 LIMIT 1",
                                              "SELECT * FROM t ORDER BY a"}));
  EXPECT_EQ(Read("SELECT a, b FROM t ORDER BY a"), (Rows{{Cell(), "9"}, {"", "5"}}));
}

TEST_F(RowObjectTest, FillArrayListsTheRowsFromTheCurrentOne) {
  Exec("CREATE TABLE three (id INT NOT NULL PRIMARY KEY, v VARCHAR(1) NULL)");
  Exec("INSERT INTO three VALUES (1, 'a'), (2, 'b'), (3, 'c')");
  auto q = Query("SELECT * FROM three");
  // The counters are shared with the callbacks, which the query keeps hold of in bEof and
  // bOnFillArray.
  auto seen = std::make_shared<std::vector<Value>>();
  auto eofCalls = std::make_shared<int>(0);
  q->bEof = Value::NewCallback([eofCalls](Args&) {
    ++*eofCalls;
    return Value();
  });
  Value each = Value::NewCallback([seen](Args& a) {
    // Keeps the row's first column and the second argument. That argument counts the rows listed,
    // not records: id 2 arrives with 1 and id 3 with 2.
    seen->push_back(Value::NewArray({Arg(a, 0).at(1), Arg(a, 1)}));
    return Value("ignored");
  });
  q->GoTo(Value(2));

  Value rows = q->FillArray(each);
  ASSERT_EQ(rows.size(), 2u);
  // The VARCHAR(1) column reads four characters wide here, hence the padding to 4.
  EXPECT_EQ(rows.at(1).array()->items, (std::vector<Value>{Value(2), Value(PadR("b", 4))}));
  EXPECT_EQ(rows.at(2).array()->items, (std::vector<Value>{Value(3), Value(PadR("c", 4))}));
  ASSERT_EQ(seen->size(), 2u);
  EXPECT_EQ((*seen)[0].array()->items, (std::vector<Value>{Value(2), Value(1)}));
  EXPECT_EQ((*seen)[1].array()->items, (std::vector<Value>{Value(3), Value(2)}));
  // Listing to the end leaves the cursor on the last record, 3, with Eof set, and bEof is called
  // once.
  EXPECT_TRUE(q->Eof());
  EXPECT_EQ(q->nRecNo, 3);
  EXPECT_EQ(*eofCalls, 1);

  EXPECT_EQ(q->FillArray(each).size(), 0u) << "the cursor is past the last row";

  // Back to the first row, since FillArray starts at the cursor and would list nothing from past
  // the end.
  q->GoTop();
  q->bOnFillArray = each;
  seen->clear();
  EXPECT_EQ(q->FillArray().size(), 3u);
  EXPECT_EQ(seen->size(), 3u) << "FillArray() calls bOnFillArray";

  auto none = Query("SELECT * FROM three WHERE id > 10");
  EXPECT_EQ(none->FillArray(each).size(), 0u);
  q->End();
  EXPECT_EQ(q->FillArray().size(), 0u) << "no result held";
}

}  // namespace
}  // namespace quellar::test

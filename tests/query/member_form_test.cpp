// Field names used as members of the query object, through send and through
// the C++ member form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/query/query_fixture.h"

namespace quellar::test {
namespace {

// Reads and writes table columns as if they were members of the query object, through send with a
// message name and through Member. SetUp loads one row into q_, and the tests then check both the
// answer of a call and what FieldGet reads afterwards. A name is matched against the class's own
// members and methods first and against the columns second; one that matches neither answers nil
// and records an error. TakeErrors hands over the recorded errors and leaves none behind, which
// the later checks for an empty list rely on.
class MemberFormTest : public QueryFixture {
 protected:
  MemberFormTest() : QueryFixture("members") {}

  void SetUp() override {
    QueryFixture::SetUp();
    // The columns eof and cargo share their names with members of the query class, so the
    // precedence test can tell which side answered.
    Exec("CREATE TABLE t (id INT PRIMARY KEY, total INT, name VARCHAR(10), eof INT, cargo INT)");
    Exec("INSERT INTO t VALUES (1, 40, 'Ann', 5, 6)");
    q_ = Query("SELECT * FROM t");
    ASSERT_TRUE(errors_.records().empty());
  }

  std::shared_ptr<TQuellarQry> q_;
};

using Records = std::vector<ErrorRecord>;

TEST_F(MemberFormTest, ReadingAFieldNameGivesFieldGet) {
  // Upper and lower case make no difference, so all three spellings reach the same column.
  for (const char* name : {"total", "TOTAL", "Total"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(q_->send(name), Value(40));
    EXPECT_EQ(q_->Member(name), Value(40));
  }
  // The text is padded with blanks up to the column's width, hence a prefix check that includes
  // one blank.
  EXPECT_TRUE(q_->Member("name").text().starts_with("Ann "));
  EXPECT_TRUE(errors_.records().empty());
}

TEST_F(MemberFormTest, AssigningAFieldNameGivesFieldPut) {
  EXPECT_EQ(q_->Member("total", Value(7)), Value(7));
  EXPECT_EQ(q_->FieldGet(Value("total")), Value(7));
  EXPECT_EQ(q_->send("_TOTAL", {Value(8)}), Value(8));
  EXPECT_EQ(q_->FieldGet(Value("total")), Value(8));
  // Writes change the current row only; hOldRow still has the 40 that was read, under the key made
  // of an underscore and the lower-case column name.
  EXPECT_EQ(q_->hOldRow.get(Value("_total")), Value(40));
  // A call with an argument writes too.
  EXPECT_EQ(q_->send("total", {Value(9)}), Value(9));
  EXPECT_EQ(q_->FieldGet(Value("total")), Value(9));
  EXPECT_TRUE(errors_.records().empty());
}

TEST_F(MemberFormTest, ARefusedAssignmentStillAnswersTheArgument) {
  // The answer is the argument even when the INT column refuses the text, so it does not tell
  // whether the write took place; the recorded error does.
  EXPECT_EQ(q_->Member("total", Value("text")), Value("text"));
  EXPECT_EQ(TakeErrors(), Records{Internal(kErrFieldKind)});
  EXPECT_EQ(q_->FieldGet(Value("total")), Value(40));
}

TEST_F(MemberFormTest, AssigningNilIsARead) {
  // Nil counts as no argument, even with the leading underscore: the call answers 40 and writes
  // nothing.
  EXPECT_EQ(q_->send("_total", {Value()}), Value(40));
  EXPECT_EQ(q_->FieldGet(Value("total")), Value(40));
  EXPECT_TRUE(errors_.records().empty());
}

TEST_F(MemberFormTest, OnlyTheFirstArgumentReachesTheField) {
  EXPECT_EQ(q_->send("total", {Value(3), Value(4)}), Value(3));
  EXPECT_EQ(q_->FieldGet(Value("total")), Value(3));
}

struct UnknownCase {
  const char* message;
  Args args;
  ErrorRecord expected;
};

TEST_F(MemberFormTest, ANameThatIsNoFieldIsAMessageNotFound) {
  // The leading underscore alone chooses between 1004 and 1005 in send: "nosuch" with an argument
  // still gives 1004, "_NoSuch" without one gives 1005. The record holds the name in lower case
  // and without the underscore.
  const std::vector<UnknownCase> cases = {
      {"nosuch", {}, QueryMessageNotFound(1004, "nosuch")},
      {"NoSuch", {}, QueryMessageNotFound(1004, "nosuch")},
      {"nosuch", {Value(1)}, QueryMessageNotFound(1004, "nosuch")},
      {"_nosuch", {Value(1)}, QueryMessageNotFound(1005, "nosuch")},
      {"_NoSuch", {}, QueryMessageNotFound(1005, "nosuch")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_TRUE(q_->send(c.message, c.args).isNil());
    EXPECT_EQ(TakeErrors(), Records{c.expected});
  }
  EXPECT_TRUE(q_->Member("nosuch").isNil());
  EXPECT_EQ(TakeErrors(), Records{QueryMessageNotFound(1004, "nosuch")});
  // Member takes no underscore; its second argument makes the call an assignment, so this reports
  // 1005 where send("nosuch", {1}) reports 1004.
  EXPECT_TRUE(q_->Member("nosuch", Value(1)).isNil());
  EXPECT_EQ(TakeErrors(), Records{QueryMessageNotFound(1005, "nosuch")});
}

TEST_F(MemberFormTest, TheClassesOwnMembersAndMethodsWinOverFields) {
  EXPECT_EQ(q_->send("eof"), Value(false));
  EXPECT_TRUE(q_->send("cargo").isNil());
  // The write lands in the member Cargo, and the column of that name keeps its 6.
  EXPECT_EQ(q_->send("_cargo", {Value(1)}), Value(1));
  EXPECT_EQ(q_->Cargo, Value(1));
  EXPECT_EQ(q_->FieldGet(Value("cargo")), Value(6));
  EXPECT_EQ(q_->send("RECNO"), Value(1));
  EXPECT_TRUE(errors_.records().empty());
}

TEST_F(MemberFormTest, HiddenMethodsAreNotReachableByName) {
  EXPECT_TRUE(q_->send("FieldToNum", {Value("total")}).isNil());
  EXPECT_TRUE(q_->send("SetData", {Value(1), Value(2)}).isNil());
  // The extra parentheses keep the preprocessor from splitting the braced list at its comma.
  EXPECT_EQ(TakeErrors(), (Records{QueryMessageNotFound(1004, "fieldtonum"), QueryMessageNotFound(1004, "setdata")}));
  // The id is still 1, so the refused SetData call changed nothing in the row.
  EXPECT_EQ(q_->FieldGet(Value(1)), Value(1));
}

TEST_F(MemberFormTest, MethodsAndMembersAnswerByName) {
  EXPECT_EQ(q_->send("FieldPos", {Value("NAME")}), Value(3));
  EXPECT_EQ(q_->send("fieldget", {Value(2)}), Value(40));
  EXPECT_EQ(q_->send("FieldPut", {Value(2), Value(41)}), Value(41));
  EXPECT_EQ(q_->send("FieldType", {Value(3)}), Value("C"));
  EXPECT_EQ(q_->send("FieldMySqlType", {Value("nosuch")}), Value("U"));
  // The unknown column name answered "U" and left an error, which must be taken here for the final
  // check to hold.
  EXPECT_EQ(TakeErrors(), Records{Internal(kErrFieldName)});
  EXPECT_EQ(q_->send("LastRec"), Value(1));
  EXPECT_EQ(q_->send("GoBottom"), Value(1));
  EXPECT_EQ(q_->send("IsSingleTable"), Value(true));
  EXPECT_EQ(q_->send("BuildQuery", {Value(), Value::NewArray({Value("t")})}), Value("SELECT * FROM t"));
  // The clause assigned here shows up in the statement that Refresh rebuilds and answers on the
  // next line.
  EXPECT_EQ(q_->send("_cWhere", {Value("id = 1")}), Value("id = 1"));
  EXPECT_EQ(q_->send("Refresh"), Value("SELECT * FROM t WHERE id = 1"));
  EXPECT_EQ(q_->send("nRecCount"), Value(1));
  EXPECT_EQ(q_->send("_nRecNo", {Value(1)}), Value(1));
  EXPECT_TRUE(errors_.records().empty());
}

}  // namespace
}  // namespace quellar::test

// Insert and Update from parallel lists of fields and values: the statements
// they send, what the rows hold afterwards, and the argument errors that stop
// them before anything is sent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quellar/core/date.h"
#include "tests/writes/writes_fixture.h"

namespace quellar::test {
namespace {

class RowWritesTest : public WritesFixture {
 protected:
  // The tests below count on the rows made here: Ann, Bob and Carl under the ids 1 to 3, with hits
  // equal to the id.
  void SetUp() override {
    WritesFixture::SetUp();
    MakeClientes();
  }
};

// One call and the single statement it must send. `where` reaches Update only, so the Insert cases
// leave it kNil.
struct Write {
  const char* what;
  bool update;  // else Insert
  const char* table;
  Value fields, values, where;
  std::string statement;
};

TEST_F(RowWritesTest, StatementsSentForEachKindOfValue) {
  // The cases run in turn on one table, so the inserts use ids 10 and 11, clear of the rows
  // already there. A value wrapped in a list of its own is relative to what the column holds:
  // {"'s"} on notes becomes a CONCAT with the quote escaped, {5} on hits becomes hits + 5. The
  // field " Notes" is copied as given, blank included, in both places it appears.
  const Write cases[] = {
      {"the insert example", false, "Clientes", List({"name", "age"}), List({"Ann", 30}), kNil,
       "INSERT INTO clientes ( name,age) VALUES ( 'Ann',30)"},
      {"empty text, date, logical, none", false, "clientes", List({"id", "name", "born", "vip", "notes"}),
       List({10, "", Value(Date::FromYmd(2010, 8, 1)), true, kNil}), kNil,
       "INSERT INTO clientes ( id,name,born,vip,notes) VALUES ( 10,NULL,'2010-08-01',1,'')"},
      {"text trimmed, quote escaped, false", false, "clientes", List({"id", "name", "vip"}),
       List({11, "  O'Brien  ", false}), kNil, "INSERT INTO clientes ( id,name,vip) VALUES ( 11,'O\\'Brien',0)"},
      {"the update example", true, "Clientes", List({"name"}), List({"Ann"}), Value("id = 1"),
       "UPDATE clientes SET name = 'Ann' WHERE id = 1"},
      {"several fields, no where", true, "clientes", List({"age", "vip"}), List({50, false}), kNil,
       "UPDATE clientes SET age = 50,vip = 0"},
      {"a blank where is none", true, "clientes", List({"age"}), List({51}), Value("   "),
       "UPDATE clientes SET age = 51"},
      {"empty text and empty date", true, "clientes", List({"name", "born"}), List({" ", Value(Date())}),
       Value("id = 2"), "UPDATE clientes SET name = NULL,born = NULL WHERE id = 2"},
      {"relative to a long text and to a number", true, "clientes", List({"notes", "hits"}),
       List({List({"'s"}), List({5})}), Value("id = 1"),
       "UPDATE clientes SET notes = CONCAT(notes, '\\'s'),hits = hits + 5 WHERE id = 1"},
      {"relative field named in capitals", true, "CLIENTES", List({" Notes", "age"}), List({List({"!"}), 1}),
       Value("id = 3"), "UPDATE clientes SET  Notes = CONCAT( Notes, '!'),age = 1 WHERE id = 3"},
  };
  for (const Write& c : cases) {
    SCOPED_TRACE(c.what);
    // Both records grow from call to call; uncleared, the second case would compare two statements
    // with one.
    sent_.clear();
    errors_.clear();
    bool ok = c.update ? srv_->Update(Value(c.table), c.fields, c.values, c.where)
                       : srv_->Insert(Value(c.table), c.fields, c.values);
    EXPECT_TRUE(ok);
    // The whole list is compared, so a second recorded statement fails the case as well as a wrong
    // one.
    EXPECT_EQ(sent_, std::vector<std::string>{c.statement});
    EXPECT_TRUE(errors_.records().empty());
  }
}

TEST_F(RowWritesTest, InsertedValuesReadBackAsRendered) {
  // Age and hits are left out and read back as NULL; the empty notes are written as NULL too, so
  // the row ends in NULL|NULL.
  ASSERT_TRUE(srv_->Insert(Value("Clientes"), List({"id", "name", "born", "vip", "notes"}),
                           List({4, "  O'Brien  ", Value(Date::FromYmd(2010, 8, 1)), true, ""})));
  ASSERT_TRUE(srv_->Insert(Value("clientes"), List({"id", "name"}), List({5, ""})));
  // Each row is one text in the order id, name, age, born, vip, notes, hits. In row 5 the empty
  // name cannot be told from the columns never given.
  EXPECT_EQ(Clientes(),
            (std::vector<std::string>{"1|Ann|30|1980-01-02|1|a|1", "2|Bob|25|NULL|0|b|2", "3|Carl|41|NULL|0|NULL|3",
                                      "4|O'Brien|NULL|2010-08-01|1|NULL|NULL", "5|NULL|NULL|NULL|NULL|NULL|NULL"}));
}

TEST_F(RowWritesTest, UpdateWithoutWhereChangesEveryRow) {
  // The where argument is left out altogether, which must act like the kNil and blank ones above.
  // Columns not named keep their values.
  ASSERT_TRUE(srv_->Update(Value("clientes"), List({"name", "age"}), List({"Zed", 9})));
  EXPECT_EQ(Clientes(),
            (std::vector<std::string>{"1|Zed|9|1980-01-02|1|a|1", "2|Zed|9|NULL|0|b|2", "3|Zed|9|NULL|0|NULL|3"}));
}

TEST_F(RowWritesTest, RelativeAssignmentsAppendToTextAndAddToNumbers) {
  // Rows 1 and 2 go from a to a+x and b to b+x, and their hits from 1 to 11 and 2 to 12. Row 3
  // stays out because its notes are NULL, and CONCAT with NULL yields NULL.
  ASSERT_TRUE(
      srv_->Update(Value("clientes"), List({"notes", "hits"}), List({List({"+x"}), List({10})}), Value("id <= 2")));
  ASSERT_TRUE(srv_->Update(Value("clientes"), List({"hits"}), List({List({-2})}), Value("id = 3")));
  EXPECT_EQ(Clientes(), (std::vector<std::string>{"1|Ann|30|1980-01-02|1|a+x|11", "2|Bob|25|NULL|0|b+x|12",
                                                  "3|Carl|41|NULL|0|NULL|1"}));
  // A negative amount is still added, not turned into a subtraction: 3 + -2 leaves the 1 seen in
  // row 3.
  EXPECT_EQ(sent_.back(), "UPDATE clientes SET hits = hits + -2 WHERE id = 3");
  EXPECT_TRUE(errors_.records().empty());
}

TEST_F(RowWritesTest, RelativeAssignmentOnATableThatDoesNotExistIsReportedOnce) {
  // The relative value matters here: the call fails with the server's error for an unknown table
  // while no UPDATE has been recorded as sent.
  EXPECT_FALSE(srv_->Update(Value("nosuch"), List({"hits"}), List({List({1})}), Value("id = 1")));
  EXPECT_TRUE(sent_.empty());
  // Fatal, because the lines below index the first record; the exact size also catches a failure
  // reported twice.
  ASSERT_EQ(errors_.records().size(), 1u);
  EXPECT_EQ(errors_.records()[0].subsystem, "MYSQL");
  EXPECT_EQ(errors_.records()[0].subCode, 1146);
}

TEST_F(RowWritesTest, ArgumentErrorsAreReportedBeforeAnythingIsSent) {
  struct Case {
    const char* what;
    bool update;
    Value table, fields, values;
    int code;
  };
  const Value empty = List({});
  // Insert gives kErrEmptyLists only when both lists are empty, and that outranks a missing table
  // name; with one list empty the lengths differ, 0 against 1, and it gives kErrListLengths.
  // Update gives kErrEmptyLists as soon as either is empty. A kNil list counts as an empty one.
  const Case cases[] = {
      {"insert, both lists empty", false, Value("clientes"), empty, empty, kErrEmptyLists},
      {"insert, both lists empty and no table", false, Value(""), empty, empty, kErrEmptyLists},
      {"insert, lists not given", false, Value("clientes"), kNil, kNil, kErrEmptyLists},
      {"insert, no fields but a value", false, Value("clientes"), empty, List({1}), kErrListLengths},
      {"insert, a field but no value", false, Value("clientes"), List({"id"}), empty, kErrListLengths},
      {"insert, empty table name", false, Value(""), List({"id"}), List({1}), kErrEmptyTable},
      {"insert, blank table name", false, Value("   "), List({"id"}), List({1}), kErrEmptyTable},
      {"insert, lists of 2 and 1", false, Value("clientes"), List({"id", "age"}), List({1}), kErrListLengths},
      {"update, no fields", true, Value("clientes"), empty, List({1}), kErrEmptyLists},
      {"update, no values", true, Value("clientes"), List({"id"}), empty, kErrEmptyLists},
      {"update, empty table name", true, kNil, List({"id"}), List({1}), kErrEmptyTable},
      {"update, lists of 1 and 2", true, Value("clientes"), List({"id"}), List({1, 2}), kErrListLengths},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sent_.clear();
    errors_.clear();
    // The where is a valid one, so the error can come only from the table or the lists.
    bool ok = c.update ? srv_->Update(c.table, c.fields, c.values, Value("id = 1"))
                       : srv_->Insert(c.table, c.fields, c.values);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(sent_.empty());
    // Comparing the whole list demands exactly one record, with the code of this case.
    EXPECT_EQ(errors_.records(), std::vector<ErrorRecord>{Internal(c.code)});
    EXPECT_EQ(srv_->nInternalError, 0);
  }
  // Checked on the table itself: no Insert above added a row.
  EXPECT_EQ(Clientes().size(), 3u);
}

TEST_F(RowWritesTest, AFailingStatementIsReportedByTheServer) {
  // The arguments pass the checks, but id 1 is Ann's, so the server refuses the row with its
  // duplicate-key error.
  EXPECT_FALSE(srv_->Insert(Value("clientes"), List({"id", "name"}), List({1, "dup"})));
  ASSERT_EQ(errors_.records().size(), 1u);
  EXPECT_EQ(errors_.records()[0].subsystem, "MYSQL");
  EXPECT_EQ(errors_.records()[0].subCode, 1062);
}

TEST_F(RowWritesTest, ReachableByName) {
  // The method is found by name whatever its case: "insert" and "UPDATE" both reach the methods
  // called directly above.
  EXPECT_TRUE(
      srv_->send("insert", {Value("clientes"), List({"id", "name"}), List({7, "Eve"})}).exactEquals(Value(true)));
  EXPECT_TRUE(srv_->send("UPDATE", {Value("clientes"), List({"name"}), List({"Eva"}), Value("id = 7")})
                  .exactEquals(Value(true)));
  EXPECT_EQ(sent_, (std::vector<std::string>{"INSERT INTO clientes ( id,name) VALUES ( 7,'Eve')",
                                             "UPDATE clientes SET name = 'Eva' WHERE id = 7"}));
  // The three rows made at the start and Eve's make 4; hers has the highest id, 7, which the next
  // call returns.
  EXPECT_EQ(srv_->send("GetRowsFromTable", {Value("clientes")}).asInt(), 4);
  EXPECT_EQ(srv_->send("LastDownData", {Value("clientes"), Value("id")}).asInt(), 7);
  EXPECT_TRUE(errors_.records().empty());
}

}  // namespace
}  // namespace quellar::test

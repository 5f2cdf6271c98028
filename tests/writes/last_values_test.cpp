// The last id generated on the connection and the greatest value of a column.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/writes/writes_fixture.h"

namespace quellar::test {
namespace {

// Checks LastInsertID and LastDownData on a real connection, by the Value they return and by the
// statements recorded in sent_. Setup statements are recorded too, so sent_ is cleared just before
// a call whose statements are compared. The id test makes a table of its own, while the
// greatest-value cases read the rows from MakeClientes and one empty table.
class LastValuesTest : public WritesFixture {
 protected:
  void SetUp() override {
    WritesFixture::SetUp();
    MakeClientes();
  }
};

TEST_F(LastValuesTest, LastInsertIdFollowsTheInsertsOfThisConnection) {
  ASSERT_TRUE(srv_->SqlQuery("CREATE TABLE serial (id int AUTO_INCREMENT PRIMARY KEY, name varchar(9))"));
  for (int64_t expected : {1, 2, 3}) {
    ASSERT_TRUE(srv_->Insert(Value("serial"), List({"name"}), List({"x"})));
    sent_.clear();
    Value id = srv_->LastInsertID();
    EXPECT_TRUE(id.isNumber());
    EXPECT_EQ(id.asInt(), expected);
    EXPECT_EQ(sent_, std::vector<std::string>{"SELECT LAST_INSERT_ID() AS last"});
  }
  // Another connection's insert does not change this connection's id.
  ASSERT_TRUE(inspector_->SqlQuery("INSERT INTO serial (name) VALUES ('y')"));
  // The row added through inspector_ took id 4, but the server keeps LAST_INSERT_ID() per
  // connection, so srv_ still reads 3.
  EXPECT_EQ(srv_->LastInsertID().asInt(), 3);
  EXPECT_TRUE(errors_.records().empty());
}

TEST_F(LastValuesTest, GreatestValueOrTheDefault) {
  struct Case {
    const char* what;
    Value table, field, fallback;
    std::vector<std::string> sent;
    Value result;
  };
  ASSERT_TRUE(srv_->SqlQuery("CREATE TABLE empty (n int)"));
  sent_.clear();
  // The selected column and the table are lower-cased while ORDER BY keeps the field name as
  // given, as Age shows. An empty or blank name sends nothing and returns the fallback. A table
  // without rows does send its SELECT, and the text fallback "none" comes back unconverted even
  // for a number column.
  const Case cases[] = {
      {"a number column",
       Value("Clientes"),
       Value("Age"),
       Value(-1),
       {"SELECT age FROM clientes ORDER BY Age DESC LIMIT 1"},
       Value(41)},
      {"a text column",
       Value("clientes"),
       Value("name"),
       kNil,
       {"SELECT name FROM clientes ORDER BY name DESC LIMIT 1"},
       Value("Carl")},
      {"a table without rows",
       Value("empty"),
       Value("n"),
       Value("none"),
       {"SELECT n FROM empty ORDER BY n DESC LIMIT 1"},
       Value("none")},
      {"no field name", Value("clientes"), Value(""), Value("none"), {}, Value("none")},
      {"no table name", Value("  "), Value("age"), Value(5), {}, Value(5)},
      {"neither, no default", kNil, kNil, kNil, {}, kNil},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sent_.clear();
    Value result = srv_->LastDownData(c.table, c.field, c.fallback);
    // Outer blanks of a text result are left out of the comparison; numbers and nil are compared
    // just as returned.
    if (result.isText()) result = Value(AllTrim(result.text()));
    EXPECT_TRUE(result.exactEquals(c.result)) << result.str();
    EXPECT_EQ(sent_, c.sent);
  }
  EXPECT_TRUE(errors_.records().empty());
}

}  // namespace
}  // namespace quellar::test

// SelectTable: a registered query object over the statement built from
// clause parts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/writes/writes_fixture.h"

namespace quellar::test {
namespace {

// Runs SelectTable against the three-row clientes table and checks both the SQL it sends and the
// rows that come back. Setup creates the table and then empties the statement and error logs, so
// sent_ holds just what a test's own call produced. One test walks a table of clause combinations
// through a direct call; the other dispatches by name through send.
class SelectTableTest : public WritesFixture {
 protected:
  void SetUp() override {
    WritesFixture::SetUp();
    MakeClientes();
  }
};

TEST_F(SelectTableTest, StatementAndRowsOfEachCase) {
  struct Case {
    const char* what;
    Value columns, tables, where, group, having, order, limit, rollup;
    std::string statement;
    int64_t rows;
  };
  // Column and table names are expected in lower case, while condition text keeps its case. With
  // vip counts of 1 and 2, rollup adds a total of 3, giving three rows; HAVING above 1 leaves two.
  // Rollup without a group is dropped.
  const Case cases[] = {
      {"one table", kNil, List({"Clientes"}), kNil, kNil, kNil, kNil, kNil, kNil, "SELECT * FROM clientes", 3},
      {"columns, where, order, limit", List({"Name", "AGE"}), List({"clientes"}), Value("age > 26"), kNil, kNil,
       Value("age desc"), Value("1"), kNil, "SELECT name, age FROM clientes WHERE age > 26 ORDER BY age desc LIMIT 1",
       1},
      {"rollup after the group", List({"vip", "COUNT(*)"}), List({"clientes"}), kNil, Value("vip"), kNil, kNil, kNil,
       Value(true), "SELECT vip, count(*) FROM clientes GROUP BY vip WITH ROLLUP", 3},
      {"rollup, then having and limit", List({"vip", "COUNT(*)"}), List({"clientes"}), kNil, Value("vip"),
       Value("COUNT(*) > 1"), kNil, Value("5"), Value(true),
       "SELECT vip, count(*) FROM clientes GROUP BY vip WITH ROLLUP HAVING COUNT(*) > 1 LIMIT 5", 2},
      {"rollup without a group", kNil, List({"clientes"}), kNil, kNil, kNil, kNil, kNil, Value(true),
       "SELECT * FROM clientes", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sent_.clear();
    // Taken afresh for each case, so the growth check holds whatever End does to the list.
    const size_t registered = srv_->aQueries.size();
    auto query = srv_->SelectTable(c.columns, c.tables, c.where, c.group, c.having, c.order, c.limit, c.rollup);
    ASSERT_TRUE(query);
    EXPECT_EQ(sent_, std::vector<std::string>{c.statement});
    EXPECT_EQ(query->cQuery, c.statement);
    EXPECT_EQ(query->LastRec(), c.rows);
    EXPECT_EQ(srv_->aQueries.size(), registered + 1);
    // The list counts from one, so its size indexes the newest entry.
    EXPECT_EQ(srv_->aQueries.at(srv_->aQueries.size()).object(), query);
    query->End();
  }
  EXPECT_TRUE(errors_.records().empty());
}

TEST_F(SelectTableTest, ReachableByName) {
  // The clauses after the condition are simply left off.
  Value query = srv_->send("SelectTable", {List({"name"}), List({"clientes"}), Value("id = 2")});
  ASSERT_TRUE(query.as<TQuellarQry>());
  EXPECT_EQ(sent_, std::vector<std::string>{"SELECT name FROM clientes WHERE id = 2"});
  EXPECT_EQ(AllTrim(query.as<TQuellarQry>()->FieldGet(Value("name")).text()), "Bob");
}

}  // namespace
}  // namespace quellar::test

// The join rule: statements built from clause parts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/settings.h"
#include "query/build_query.h"
#include "tests/query/query_fixture.h"

namespace quellar::test {
namespace {

Value List(std::vector<Value> items) { return Value::NewArray(std::move(items)); }

struct JoinCase {
  const char* what;
  Value columns, tables, where, group, having, order, limit, rollup;
  std::string expected;
};

TEST(BuildQueryTest, JoinsTheClausesThatAreNotEmpty) {
  const std::vector<JoinCase> cases = {
      {"nothing", {}, {}, {}, {}, {}, {}, {}, {}, "SELECT *"},
      {"tables and order", {}, List({"A", "b"}), {}, {}, {}, "id desc", {}, {}, "SELECT * FROM a, b ORDER BY id desc"},
      {"every clause", List({"City", " COUNT(*)"}), List({"T"}), "x = 'Ab'", "City", "COUNT(*) > 1", "2 DESC", "5,10",
       {}, "SELECT city, count(*) FROM t WHERE x = 'Ab' GROUP BY City HAVING COUNT(*) > 1 ORDER BY 2 DESC LIMIT 5,10"},
      {"rollup after the group", {}, List({"t"}), {}, "a", {}, "a", {}, true,
       "SELECT * FROM t GROUP BY a WITH ROLLUP ORDER BY a"},
      {"rollup without a group", {}, List({"t"}), {}, {}, {}, {}, {}, true, "SELECT * FROM t"},
      {"rollup not a logical", {}, List({"t"}), {}, "a", {}, {}, {}, 1, "SELECT * FROM t GROUP BY a"},
      {"blank clauses are empty", List({}), List({}), "   ", " ", "\t", "", "  ", {}, "SELECT *"},
      {"a blank column list entry", List({""}), List({"t"}), {}, {}, {}, {}, {}, {}, "SELECT * FROM t"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(BUILDQUERY(c.columns, c.tables, c.where, c.group, c.having, c.order, c.limit, c.rollup), c.expected);
  }
}

TEST(BuildQueryTest, KeepsTheCaseOfNamesWhenCaseSensitive) {
  ScopedSetting caseSensitive(Q_SETCASESENSITIVE, true);
  EXPECT_EQ(BUILDQUERY(List({" Id", "Name"}), List({"Clientes "})), "SELECT Id, Name FROM Clientes");
}

}  // namespace
}  // namespace quellar::test

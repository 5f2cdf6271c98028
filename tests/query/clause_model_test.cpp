// Splitting statements into the clause model, and storing parts back into it.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/query/query_fixture.h"

namespace quellar::test {
namespace {

using Texts = std::vector<std::string>;

struct Model {
  Texts columns{}, tables{};
  std::string where{}, group{}, having{}, order{}, limit{};
  bool operator==(const Model&) const = default;
};

void PrintTexts(const Texts& texts, std::ostream* os) {
  *os << "{";
  for (size_t i = 0; i < texts.size(); ++i) *os << (i ? ", " : "") << '"' << texts[i] << '"';
  *os << "}";
}

void PrintTo(const Model& m, std::ostream* os) {
  *os << "columns ";
  PrintTexts(m.columns, os);
  *os << " tables ";
  PrintTexts(m.tables, os);
  *os << " where \"" << m.where << "\" group \"" << m.group << "\" having \"" << m.having << "\" order \"" << m.order
      << "\" limit \"" << m.limit << '"';
}

Texts TextsOf(const Value& list) {
  Texts out;
  if (const ArrayData* a = list.array())
    for (const Value& v : a->items) out.push_back(v.text());
  return out;
}

Model ModelOf(const TQuellarQry& q) {
  return {TextsOf(q.aColumns), TextsOf(q.aTables), q.cWhere, q.cGroup, q.cHaving, q.cOrder, q.cLimit};
}

class ClauseModelTest : public QueryFixture {
 protected:
  ClauseModelTest() : QueryFixture("clauses") {}

  /// A registered query object that holds no result.
  std::shared_ptr<TQuellarQry> Unloaded() { return TQuellarQry::New(Value(), Value(srv_)); }
};

struct SplitCase {
  const char* statement;
  Model expected;
};

TEST_F(ClauseModelTest, SplitsStatementsIntoTheModel) {
  const std::vector<SplitCase> cases = {
      {"SELECT * FROM clientes", {{"*"}, {"clientes"}}},
      {"select id, name from t where a = 1 order by name desc limit 10",
       {{"id", " name"}, {"t"}, "a = 1", "", "", "name DESC", "10"}},
      {"SELECT a FROM t ORDER BY name DESC", {{"a"}, {"t"}, "", "", "", "name DESC"}},
      {"SELECT a FROM t ORDER BY a ASC", {{"a"}, {"t"}, "", "", "", "a ASC"}},
      {"SELECT a FROM t ORDER BY a DESC, b", {{"a"}, {"t"}, "", "", "", "a DESC, b"}},
      {"SELECT a FROM t LIMIT 0,20", {{"a"}, {"t"}}},
      {"SELECT a FROM t LIMIT 1", {{"a"}, {"t"}}},
      {"SELECT a FROM t LIMIT 1,20", {{"a"}, {"t"}}},
      {"SELECT a FROM t LIMIT 5,10", {{"a"}, {"t"}, "", "", "", "", "5,10"}},
      {"SELECT a FROM t LIMIT 2", {{"a"}, {"t"}, "", "", "", "", "2"}},
      {"SELECT city, COUNT(*) FROM t WHERE a > 1 GROUP BY city HAVING COUNT(*) > 1 ORDER BY city LIMIT 3",
       {{"city", " COUNT(*)"}, {"t"}, "a > 1", "city", "COUNT(*) > 1", "city", "3"}},
      {"SELECT * FROM a, b", {{"*"}, {"a", " b"}}},
      // A keyword inside a literal starts a part; the second FROM finds the
      // tables filled.
      {"SELECT a FROM t WHERE b = 'x FROM y'", {{"a"}, {"t"}, "b = 'x"}},
      // The bar is the cutting mark; the part "b" selects no keyword.
      {"SELECT a|b FROM t", {{"a"}, {"t"}}},
      // Keywords glued to line breaks or other characters are no keywords.
      {"SELECT a\nFROM t\nWHERE x = 1", {{"a\nFROM t\nWHERE x = 1"}, {}}},
      {"SELECT a FROM(t) WHERE x = 1", {{"a FROM(t)"}, {}, "x = 1"}},
      {"SELECT  a  FROM  t", {{"a"}, {"t"}}},
      {"SELECT a FROM t WHERE x = 'a\tWHERE b'", {{"a"}, {"t"}, "x = 'a\tWHERE b'"}},
      // A statement that does not begin with a keyword: its first part
      // selects nothing, or the keyword its first word begins.
      {"SHOW TABLES", {}},
      {"DELETE FROM t WHERE id = 1", {{}, {"t"}, "id = 1"}},
      {"UPDATE t SET a = 1 WHERE id = 2 LIMIT 1", {{}, {}, "id = 2"}},
      {"S x FROM t", {{""}, {"t"}}},
      // Beginning with another keyword, the empty first part selects SELECT.
      {"WHERE a = 1", {{""}, {}, "a = 1"}},
      {"", {{""}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statement);
    auto q = Unloaded();
    q->BuildDatas(Value(c.statement));
    EXPECT_EQ(ModelOf(*q), c.expected);
  }
  EXPECT_TRUE(errors_.records().empty());
}

TEST_F(ClauseModelTest, SplittingFillsOnlyEmptyClausesButTheColumns) {
  auto q = Unloaded();
  q->aColumns = Value::NewArray({Value("old")});
  q->aTables = Value::NewArray({Value("kept")});
  q->cWhere = "x > 1";
  q->cGroup = " ";  // blank counts as empty
  q->cOrder = "z";
  q->BuildDatas(Value("SELECT a FROM t WHERE y = 2 GROUP BY g ORDER BY o DESC"));
  EXPECT_EQ(ModelOf(*q), (Model{{"a"}, {"kept"}, "x > 1", "g", "", "z"}));
}

TEST_F(ClauseModelTest, SplittingTheSameStatementTwiceKeepsTheOrderDirection) {
  auto q = Unloaded();
  q->cQuery = "SELECT a FROM t ORDER BY name DESC";
  q->BuildDatas();
  q->BuildDatas();
  EXPECT_EQ(q->cOrder, "name DESC");
}

TEST_F(ClauseModelTest, AKeptLimitFromRowOneIsDroppedByTheNextSplit) {
  auto q = Unloaded();
  q->cLimit = "1,5";
  q->BuildDatas(Value("SELECT a FROM t LIMIT 9"));
  EXPECT_EQ(q->cLimit, "");
  q->cLimit = "7";
  q->BuildDatas(Value("SELECT a FROM t LIMIT 9"));
  EXPECT_EQ(q->cLimit, "7");
}

TEST_F(ClauseModelTest, BuildQueryStoresThePartsAndReturnsTheStatement) {
  auto q = Unloaded();
  q->cQuery = "unchanged";
  std::string statement = q->BuildQuery(Value::NewArray({Value("Id"), Value(" Name")}),
                                        Value::NewArray({Value("Clientes")}), Value("Id > 5"), Value(), Value(),
                                        Value("Name"), Value(), Value(true));
  EXPECT_EQ(statement, "SELECT id, name FROM clientes WHERE Id > 5 ORDER BY Name");
  EXPECT_EQ(ModelOf(*q), (Model{{"Id", " Name"}, {"Clientes"}, "Id > 5", "", "", "Name", ""}));
  EXPECT_EQ(q->cQuery, "unchanged");
  q->BuildQuery();
  EXPECT_EQ(ModelOf(*q), Model{});
  EXPECT_TRUE(q->aColumns.isArray());
  EXPECT_TRUE(q->aTables.isArray());
}

struct ShapeCase {
  Texts columns, tables;
  bool singleTable, command;
};

TEST_F(ClauseModelTest, SingleTableAndCommandFollowTheModel) {
  const std::vector<ShapeCase> cases = {
      {{"*"}, {"clientes"}, true, false},
      {{}, {"t"}, true, true},
      {{"1"}, {}, false, true},
      {{}, {}, false, false},
      {{"a"}, {"t", "u"}, false, false},
      {{}, {"t", "u"}, false, false},
  };
  for (const auto& c : cases) {
    auto q = Unloaded();
    auto list = [](const Texts& texts) {
      Value v = Value::NewArray();
      for (const auto& t : texts) v.push(Value(t));
      return v;
    };
    q->aColumns = list(c.columns);
    q->aTables = list(c.tables);
    SCOPED_TRACE(testing::PrintToString(c.columns) + " " + testing::PrintToString(c.tables));
    EXPECT_EQ(q->IsSingleTable(), c.singleTable);
    EXPECT_EQ(q->IsCommand(), c.command);
  }
}

}  // namespace
}  // namespace quellar::test

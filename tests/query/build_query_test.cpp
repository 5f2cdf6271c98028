// The join rule: statements built from clause parts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quellar/core/settings.h"
#include "quellar/query/build_query.h"
#include "tests/query/query_fixture.h"

namespace quellar::test {
namespace {

// Compares the exact text that BUILDQUERY makes from a column list, a table list, clause texts and
// a rollup flag. Most tests fill a table of JoinCase rows and hand it to ExpectJoins, which passes
// the values on in field order. One test first runs both lists through LowerCaseNames, so its
// expected texts show the two functions working together. The last test calls BUILDQUERY directly
// with two lists while a setting is on. The cases are plain values, so no query object or table
// has to exist.
Value List(std::vector<Value> items) { return Value::NewArray(std::move(items)); }

// Rows are filled by position, so the eight values must stay in the order of BUILDQUERY's
// parameters. An entry written as {} is a default Value and stands for a clause that was not
// given.
struct JoinCase {
  const char* what;
  Value columns, tables, where, group, having, order, limit, rollup;
  std::string expected;
};

// A mismatch does not stop the loop, so one run reports every failing case, each labelled with its
// description.
void ExpectJoins(const std::vector<JoinCase>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(BUILDQUERY(c.columns, c.tables, c.where, c.group, c.having, c.order, c.limit, c.rollup), c.expected);
  }
}

// A clause counts as empty when it is nil, an empty list, a list with one empty text, or text made
// of spaces or tabs. Its keyword is then left out too, and an empty column list becomes *.
TEST(BuildQueryTest, JoinsTheClausesThatAreNotEmpty) {
  // In "every clause", the columns "City" and " COUNT(*)" become "city, COUNT(*)": the leading
  // space goes and only the bare name is lower-cased, while GROUP BY keeps "City". WITH ROLLUP
  // needs both a group and a logical true, so the number 1 adds nothing, and neither does true
  // without a group.
  const std::vector<JoinCase> cases = {
      {"nothing", {}, {}, {}, {}, {}, {}, {}, {}, "SELECT *"},
      {"tables and order", {}, List({"A", "b"}), {}, {}, {}, "id desc", {}, {}, "SELECT * FROM A, b ORDER BY id desc"},
      {"every clause",
       List({"City", " COUNT(*)"}),
       List({"T"}),
       "x = 'Ab'",
       "City",
       "COUNT(*) > 1",
       "2 DESC",
       "5,10",
       {},
       "SELECT city, COUNT(*) FROM T WHERE x = 'Ab' GROUP BY City HAVING COUNT(*) > 1 ORDER BY 2 DESC LIMIT 5,10"},
      {"rollup after the group",
       {},
       List({"t"}),
       {},
       "a",
       {},
       "a",
       {},
       true,
       "SELECT * FROM t GROUP BY a WITH ROLLUP ORDER BY a"},
      {"rollup without a group", {}, List({"t"}), {}, {}, {}, {}, {}, true, "SELECT * FROM t"},
      {"rollup not a logical", {}, List({"t"}), {}, "a", {}, {}, {}, 1, "SELECT * FROM t GROUP BY a"},
      {"blank clauses are empty", List({}), List({}), "   ", " ", "\t", "", "  ", {}, "SELECT *"},
      {"a blank column list entry", List({""}), List({"t"}), {}, {}, {}, {}, {}, {}, "SELECT * FROM t"},
  };
  ExpectJoins(cases);
}

// Only a bare column name is lower-cased; table entries, qualified names
// and expressions keep the case of every name, which a server may tell
// apart for tables, aliases and databases.
TEST(BuildQueryTest, LowerCasesBareColumnNamesOnly) {
  const std::vector<JoinCase> cases = {
      {"bare names",
       List({" Id ", "NAME", "Val\n", "NULL"}),
       List({"t"}),
       {},
       {},
       {},
       {},
       {},
       {},
       "SELECT id, name, val\n, null FROM t"},
      {"a table and its alias",
       List({"M.Val", "M.*"}),
       List({" Mixed AS M "}),
       {},
       {},
       {},
       {},
       {},
       {},
       "SELECT M.Val, M.* FROM Mixed AS M"},
      {"names of a database",
       List({"Db.F(Val)"}),
       List({"Db.Mixed"}),
       {},
       {},
       {},
       {},
       {},
       {},
       "SELECT Db.F(Val) FROM Db.Mixed"},
      {"a join",
       {},
       List({"Mixed M JOIN mixed m ON m.Val = M.Val * 10", "Other"}),
       {},
       {},
       {},
       {},
       {},
       {},
       "SELECT * FROM Mixed M JOIN mixed m ON m.Val = M.Val * 10, Other"},
      {"subqueries",
       List({"(SELECT MAX(Val) FROM Mixed) AS Top"}),
       List({"(SELECT Val FROM Mixed) AS D"}),
       {},
       {},
       {},
       {},
       {},
       {},
       "SELECT (SELECT MAX(Val) FROM Mixed) AS Top FROM (SELECT Val FROM Mixed) AS D"},
      {"a sequence",
       List({"NEXT VALUE FOR Seq", "NEXTVAL(Seq)"}),
       {},
       {},
       {},
       {},
       {},
       {},
       {},
       "SELECT NEXT VALUE FOR Seq, NEXTVAL(Seq)"},
      {"a literal", List({" 'ABC' AS K", "Id"}), List({"T"}), {}, {}, {}, {}, {}, {}, "SELECT 'ABC' AS K, id FROM T"},
      {"backquoted names",
       List({"`Select`", "T.`Order`"}),
       List({"`Order Items` AS `OI`"}),
       {},
       {},
       {},
       {},
       {},
       {},
       "SELECT `Select`, T.`Order` FROM `Order Items` AS `OI`"},
      {"a comment", List({"Id /* THE key */"}), {}, {}, {}, {}, {}, {}, {}, "SELECT Id /* THE key */"},
  };
  ExpectJoins(cases);
}

// The server object's builders lower-case the names a caller gives them,
// but no quoted text, backquoted name or comment, whichever way a
// backslash reads.
TEST(BuildQueryTest, LowerCaseNamesKeepsQuotedTextsNamesAndComments) {
  // The vector is not const because the loop below rewrites the lists in place. The expected texts
  // are those after both steps: " 'ABC' AS K" becomes "'ABC' as k", with the alias and the keyword
  // lowered and the literal untouched. In "no list", a plain text is given instead of a list, and
  // the statement falls back to *.
  std::vector<JoinCase> cases = {
      {"a literal", List({" 'ABC' AS K", "Id"}), List({"T"}), {}, {}, {}, {}, {}, {}, "SELECT 'ABC' as k, id FROM t"},
      {"both quotes, doubled",
       List({"CONCAT(A, 'X''Y', \"Z\"\"W\")"}),
       {},
       {},
       {},
       {},
       {},
       {},
       {},
       "SELECT concat(a, 'X''Y', \"Z\"\"W\")"},
      {"backquoted names",
       List({"`Select`", "T.`Order`"}),
       List({"`Order Items` AS `OI`"}),
       {},
       {},
       {},
       {},
       {},
       {},
       "SELECT `Select`, t.`Order` FROM `Order Items` as `OI`"},
      {"comments",
       List({"A /* Keep THIS */", "/*! SQL_NO_CACHE */ B"}),
       List({"T"}),
       {},
       {},
       {},
       {},
       {},
       {},
       "SELECT a /* Keep THIS */, /*! SQL_NO_CACHE */ b FROM t"},
      // With backslash escapes 'A\' , 'B' is one text; without them, 'A\' and
      // 'B' are two: neither reading's quoted bytes change.
      {"a backslash before a quote", List({"F('A\\' , 'B')"}), {}, {}, {}, {}, {}, {}, {}, "SELECT f('A\\' , 'B')"},
      {"prefixed literals",
       List({"X'AB' AS H", "N'Text'", "_utf8mb4'Ann' COLLATE utf8mb4_BIN"}),
       {},
       {},
       {},
       {},
       {},
       {},
       {},
       "SELECT x'AB' as h, n'Text', _utf8mb4'Ann' collate utf8mb4_bin"},
      {"no list", Value("A"), {}, {}, {}, {}, {}, {}, {}, "SELECT *"},
  };
  // Lower-casing has to come before the join, because BUILDQUERY alone would keep the case of "T",
  // of aliases and of function names. Only the two lists go through it; the other clauses stay as
  // given.
  for (JoinCase& c : cases) {
    c.columns = LowerCaseNames(c.columns);
    c.tables = LowerCaseNames(c.tables);
  }
  ExpectJoins(cases);
}

// A part that ends in a line comment gets a line break, so that the clause
// after it is not read as comment.
TEST(BuildQueryTest, APartEndingInALineCommentEndsItsLine) {
  // The break goes straight after the comment and before the next separator, so "id -- the key" is
  // followed by "\n, name" and the comma stays live. It is also added after the last clause, as
  // "LIMIT 5 -- l\n" shows, and between a group and its WITH ROLLUP. A part that already ends its
  // comment line gets no second break. In "5--1" the two dashes are arithmetic, since the server
  // wants a blank or control character after them to begin a comment.
  const std::vector<JoinCase> cases = {
      {"a column",
       List({"id -- the key", "name # also"}),
       List({"t"}),
       {},
       {},
       {},
       {},
       {},
       {},
       "SELECT id -- the key\n, name # also\n FROM t"},
      {"a table", {}, List({"t -- all"}), "id > 1", {}, {}, {}, {}, {}, "SELECT * FROM t -- all\n WHERE id > 1"},
      {"every clause",
       {},
       List({"t"}),
       "a -- w",
       "b # g",
       "c -- h",
       "d -- o",
       "5 -- l",
       true,
       "SELECT * FROM t WHERE a -- w\n GROUP BY b # g\n WITH ROLLUP HAVING c -- h\n ORDER BY d -- o\n LIMIT 5 -- l\n"},
      {"a comment already ended",
       {},
       List({"t -- all\n"}),
       "id > 1",
       {},
       {},
       {},
       {},
       {},
       "SELECT * FROM t -- all\n WHERE id > 1"},
      {"no comment: '--' in a text, or before a digit",
       List({"'--'", "5--1"}),
       {},
       "a = '# x'",
       {},
       {},
       {},
       {},
       {},
       "SELECT '--', 5--1 WHERE a = '# x'"},
      // Read without backslash escapes, 'x\' ends before the comment; read
      // with them, the line break lands after the text's closing quote.
      {"either reading",
       {},
       List({"t"}),
       "a = 'x\\' -- y'",
       {},
       {},
       "a",
       {},
       {},
       "SELECT * FROM t WHERE a = 'x\\' -- y'\n ORDER BY a"},
  };
  ExpectJoins(cases);
}

// With the setting on, even a bare column name keeps its capitals.
TEST(BuildQueryTest, KeepsTheCaseOfNamesWhenCaseSensitive) {
  // The setting is tied to this object's scope, so the object has to be alive when BUILDQUERY is
  // called.
  ScopedSetting caseSensitive(Q_SETCASESENSITIVE, true);
  // Spaces are trimmed whatever the setting says: " Id" gives "Id" and "Clientes " loses its
  // trailing space. The clauses left out of the call add nothing to the statement.
  EXPECT_EQ(BUILDQUERY(List({" Id", "Name"}), List({"Clientes "})), "SELECT Id, Name FROM Clientes");
}

}  // namespace
}  // namespace quellar::test

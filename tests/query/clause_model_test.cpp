// Splitting statements into the clause model, and storing parts back into it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/query/query_fixture.h"
#include "tests/query/statement_corpus.h"

namespace quellar::test {
namespace {

// The tests split statements with BuildDatas and join them again with ModelStatement or
// BuildQuery, on query objects that never load a result. ModelOf takes the whole model at once, so
// a part stored under the wrong clause fails the comparison just as a lost one does. The server
// connection still matters, because the session's SQL mode changes how a text is split.
class ClauseModelTest : public QueryFixture {
 protected:
  ClauseModelTest() : QueryFixture("clauses") {}

  /// A registered query object that holds no result.
  std::shared_ptr<TQuellarQry> Unloaded() { return TQuellarQry::New(Value(), Value(srv_)); }
};

// The expected parts stand in the order columns, tables, WHERE, GROUP BY, HAVING, ORDER BY, LIMIT,
// kept clauses. Parts left out at the end are empty, so {} expects that nothing was stored.
struct SplitCase {
  const char* statement;
  Model expected;
};

TEST_F(ClauseModelTest, SplitsStatementsIntoTheModel) {
  // Lists are cut at the comma and keep the space after it, so "id, name" gives "id" and " name".
  // A limit whose first number is 0 or 1 is not stored: "0,20", "1" and "1,20" vanish, while "2",
  // "5,10" and "10" stay. A direction keyword is stored in capitals, but a column such as t.desc
  // is left as written.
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
      // Keywords count at the top level only, whatever space separates them.
      {"SELECT a FROM t WHERE b = 'x FROM y'", {{"a"}, {"t"}, "b = 'x FROM y'"}},
      {"SELECT a|b FROM t", {{"a|b"}, {"t"}}},
      {"SELECT a\nFROM t\nWHERE x = 1", {{"a"}, {"t"}, "x = 1"}},
      {"SELECT a FROM(t) WHERE x = 1", {{"a"}, {"(t)"}, "x = 1"}},
      {"SELECT  a  FROM  t", {{"a"}, {"t"}}},
      {"SELECT a FROM t WHERE x = 'a\tWHERE b'", {{"a"}, {"t"}, "x = 'a\tWHERE b'"}},
      {"SELECT a FROM t ORDER  /* c */  BY a", {{"a"}, {"t"}, "", "", "", "a"}},
      {"SELECT a FROM t GROUP BY a DESC ORDER BY a desc, b", {{"a"}, {"t"}, "", "a DESC", "", "a DESC, b"}},
      {"SELECT t.from, t.desc FROM t ORDER BY t.desc", {{"t.from", " t.desc"}, {"t"}, "", "", "", "t.desc"}},
      {"SELECT a FROM t LIMIT /* first */ 1", {{"a"}, {"t"}}},
      {"SELECT a FROM t LIMIT /* from */ 5", {{"a"}, {"t"}, "", "", "", "", "/* from */ 5"}},
      // Lock clauses that the test server does not take, and FOR elsewhere.
      {"SELECT a FROM t FOR SHARE", {{"a"}, {"t"}, "", "", "", "", "", {.lock = "FOR SHARE"}}},
      {"SELECT a FROM t WHERE x = 1 FOR /* c */ SHARE SKIP LOCKED",
       {{"a"}, {"t"}, "x = 1", "", "", "", "", {.lock = "FOR /* c */ SHARE SKIP LOCKED"}}},
      {"SELECT a FROM t FOR SHARE NOWAIT INTO @v",
       {{"a"}, {"t"}, "", "", "", "", "", {.lock = "FOR SHARE NOWAIT", .intoAfterLock = "INTO @v"}}},
      {"SELECT a FROM t FOR SYSTEM_TIME ALL WHERE x = 1", {{"a"}, {"t FOR SYSTEM_TIME ALL"}, "x = 1"}},
      {"SELECT a FROM t WHERE window = 1 ORDER BY window", {{"a"}, {"t"}, "window = 1", "", "", "window"}},
      {"SELECT a FROM t FORCE INDEX FOR ORDER BY (i) LIMIT 4",
       {{"a"}, {"t FORCE INDEX FOR ORDER BY (i)"}, "", "", "", "", "4"}},
      {"SELECT a FROM t INTO OUTFILE 'x FROM y' FIELDS TERMINATED BY ','",
       {{"a"}, {"t"}, "", "", "", "", "", {.intoBeforeLock = "INTO OUTFILE 'x FROM y' FIELDS TERMINATED BY ','"}}},
      // A statement the model cannot hold leaves it as it was.
      {"SELECT a FROM t /*!WHERE a < 4 */", {}},
      {"SELECT a FROM t; /*! SELECT 1 */", {}},
      {"SHOW TABLES", {}},
      {"DELETE FROM t WHERE id = 1", {}},
      {"UPDATE t SET a = 1 WHERE id = 2 LIMIT 1", {}},
      {"S x FROM t", {}},
      {"WHERE a = 1", {}},
      {"SELECT a FROM t UNION SELECT b FROM u", {}},
      {"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statement);
    // Each case needs a new object: a split leaves filled clauses alone, so a WHERE from an
    // earlier case would hide the one under test.
    auto q = Unloaded();
    q->BuildDatas(Value(c.statement));
    EXPECT_EQ(ModelOf(*q), c.expected);
  }
  // Refused statements are among the cases, so this also shows that a refusal reports no error.
  EXPECT_TRUE(errors_.records().empty());
}

TEST_F(ClauseModelTest, AStatementTheModelCannotHoldLeavesTheModelAsItWas) {
  auto q = Unloaded();
  q->BuildDatas(Value("SELECT a FROM t WHERE x = 1 ORDER BY a LIMIT 5"));
  // An accepted split replaces the columns, so if even the first SELECT of a refused UNION were
  // taken, the column would read b instead of a.
  const Model held = ModelOf(*q);
  // Three grounds for refusal: a UNION, a statement other than SELECT, and a parenthesis left
  // open. They run on one object, so the model must survive all of them in turn.
  for (const char* statement : {"SELECT b FROM u UNION SELECT c FROM v", "SHOW COLUMNS FROM u", "SELECT (b FROM u"}) {
    SCOPED_TRACE(statement);
    q->BuildDatas(Value(statement));
    EXPECT_EQ(ModelOf(*q), held);
  }
}

// Both the splitting and the join of every corpus statement, in the SQL
// mode it is written for and both case settings: the split gives the
// expected parts, the join the expected statement, and splitting that
// statement again gives the parts once more.
TEST_F(ClauseModelTest, TheCorpusSplitsAndRebuilds) {
  std::vector<CorpusStatement> all = StatementCorpus();
  // Both calls have to refer to the same list, since a range needs its begin and end from one
  // container.
  all.insert(all.end(), RefusedStatements().begin(), RefusedStatements().end());
  for (bool escapes : {true, false}) {
    // The second mode adds NO_BACKSLASH_ESCAPES to the server's global modes. NULLIF turns an
    // empty global mode into NULL, which CONCAT_WS skips; otherwise the list would start with a
    // comma. A global mode of 'A,B' gives 'A,B,NO_BACKSLASH_ESCAPES'.
    ASSERT_TRUE(srv_->SqlQuery(escapes ? "SET SESSION sql_mode = DEFAULT"
                                       : "SET SESSION sql_mode = CONCAT_WS(',', NULLIF(@@GLOBAL.sql_mode, ''), "
                                         "'NO_BACKSLASH_ESCAPES')"));
    for (bool caseSensitive : {true, false}) {
      ScopedSetting setting(Q_SETCASESENSITIVE, caseSensitive);
      for (const auto& c : all) {
        const bool held = c.refreshed != Refreshed::kNotHeld;
        // A statement written for one reading of the backslash is skipped in the other mode; the
        // rest run four times, once for each pair of mode and case setting.
        if ((c.reading == Reading::kBackslashEscapes && !escapes) ||
            (c.reading == Reading::kNoBackslashEscapes && escapes))
          continue;
        SCOPED_TRACE(std::string(c.statement) + (escapes ? " (backslash escapes" : " (no backslash escapes") +
                     (caseSensitive ? ", case-sensitive)" : ", case-insensitive)"));
        auto q = Unloaded();
        q->BuildDatas(Value(c.statement));
        // The same parts are expected under both case settings. Only the join depends on the
        // setting, which is why RebuiltText takes it and the model does not.
        EXPECT_EQ(ModelOf(*q), c.model);
        // A refused statement stored no parts, so there is nothing to join.
        if (!held) continue;
        const std::string rebuilt = q->ModelStatement();
        EXPECT_EQ(rebuilt, RebuiltText(c, caseSensitive));
        // Splitting again into q would prove little, as its filled clauses would mask anything the
        // second split lost.
        auto again = Unloaded();
        again->BuildDatas(Value(rebuilt));
        // Statements are compared here rather than models, because the join may write a column Id
        // as id, and the second model then holds the new spelling.
        EXPECT_EQ(again->ModelStatement(), rebuilt);
      }
    }
  }
  EXPECT_TRUE(errors_.records().empty());
}

// The connection's SQL mode decides how a backslash reads: the same text
// is one quoted text in one mode and an unclosed one in the other.
TEST_F(ClauseModelTest, TheSessionsSqlModeDecidesHowABackslashReads) {
  // Where a backslash escapes, \' does not close the text, which runs on to the quote before b;
  // the quote after b then opens a text that never ends. Where it does not escape, 'a\' and 'b'
  // are two closed texts.
  const char* statement = R"(SELECT 'a\' , 'b' FROM t)";
  auto q = Unloaded();
  q->BuildDatas(Value(statement));
  EXPECT_EQ(ModelOf(*q), Model{});
  ASSERT_TRUE(srv_->SqlQuery("SET SESSION sql_mode = 'NO_BACKSLASH_ESCAPES'"));
  // The object was made under the earlier mode, so this split succeeds only if the mode is looked
  // up anew.
  q->BuildDatas(Value(statement));
  EXPECT_EQ(ModelOf(*q), (Model{{R"('a\' )", " 'b'"}, {"t"}}));
  ASSERT_TRUE(srv_->SqlQuery("SET SESSION sql_mode = ''"));
  // By now q holds the parts of the accepted split, and a refusal would leave them there, so an
  // empty model can only be expected of a new object.
  auto fresh = Unloaded();
  fresh->BuildDatas(Value(statement));
  EXPECT_EQ(ModelOf(*fresh), Model{});
}

TEST_F(ClauseModelTest, SplittingFillsOnlyEmptyClausesButTheColumns) {
  auto q = Unloaded();
  q->aColumns = Value::NewArray({Value("old")});
  q->aTables = Value::NewArray({Value("kept")});
  q->cWhere = "x > 1";
  q->cGroup = " ";  // blank counts as empty
  q->cOrder = "z";
  // Of the parts offered, a replaces "old" and g fills the blank group. The table t, the condition
  // y = 2 and the order o DESC all meet a filled clause and are passed over.
  q->BuildDatas(Value("SELECT a FROM t WHERE y = 2 GROUP BY g ORDER BY o DESC"));
  EXPECT_EQ(ModelOf(*q), (Model{{"a"}, {"kept"}, "x > 1", "g", "", "z"}));
}

// The kept clauses belong to the statement split last; BuildQuery's
// parts are the whole model.
TEST_F(ClauseModelTest, EverySplitAndBuildQueryReplaceTheKeptClauses) {
  auto q = Unloaded();
  q->BuildDatas(Value("SELECT a INTO @x FROM t WINDOW w AS (ORDER BY a) FOR UPDATE"));
  EXPECT_EQ(q->Kept(),
            (KeptClauses{.intoBeforeFrom = "INTO @x", .window = "WINDOW w AS (ORDER BY a)", .lock = "FOR UPDATE"}));
  // This statement has neither INTO nor WINDOW, and both must go: kept clauses are replaced as a
  // set, not filled one by one like the model's other clauses.
  q->BuildDatas(Value("SELECT a FROM t LOCK IN SHARE MODE"));
  EXPECT_EQ(q->Kept(), KeptClauses{.lock = "LOCK IN SHARE MODE"});
  q->BuildDatas(Value("SELECT a FROM t UNION SELECT b FROM u"));
  EXPECT_EQ(q->Kept(), KeptClauses{.lock = "LOCK IN SHARE MODE"}) << "a statement not held changes nothing";
  EXPECT_EQ(q->ModelStatement(), "SELECT a FROM t LOCK IN SHARE MODE");
  // The lock is still kept at this point. BuildQuery has to clear it, or it would turn up at the
  // end of the new statement.
  const std::string built = q->BuildQuery(Value::NewArray({Value("b")}), Value::NewArray({Value("u")}));
  EXPECT_EQ(built, "SELECT b FROM u");
  EXPECT_EQ(q->Kept(), KeptClauses{});
  EXPECT_EQ(q->ModelStatement(), built);
  q->BuildDatas(Value("SELECT a FROM t"));
  EXPECT_EQ(q->Kept(), KeptClauses{});
}

TEST_F(ClauseModelTest, SplittingTheSameStatementTwiceKeepsTheOrderDirection) {
  auto q = Unloaded();
  q->cQuery = "SELECT a FROM t ORDER BY name DESC";
  // Without an argument the split reads cQuery. The second call finds cOrder already filled and
  // must neither add another DESC nor drop the one there.
  q->BuildDatas();
  q->BuildDatas();
  EXPECT_EQ(q->cOrder, "name DESC");
}

TEST_F(ClauseModelTest, AKeptLimitFromRowOneIsDroppedByTheNextSplit) {
  auto q = Unloaded();
  q->cLimit = "1,5";
  q->BuildDatas(Value("SELECT a FROM t LIMIT 9"));
  // The result is empty rather than "9": the stored "1,5" still counts as filled when the new
  // limit is offered, and is dropped all the same. A limit such as "7" starts at neither 0 nor 1
  // and therefore stays.
  EXPECT_EQ(q->cLimit, "");
  q->cLimit = "7";
  q->BuildDatas(Value("SELECT a FROM t LIMIT 9"));
  EXPECT_EQ(q->cLimit, "7");
}

TEST_F(ClauseModelTest, BuildQueryStoresThePartsAndReturnsTheStatement) {
  auto q = Unloaded();
  q->cQuery = "unchanged";
  std::string statement =
      q->BuildQuery(Value::NewArray({Value("Id"), Value(" Name")}), Value::NewArray({Value("Clientes")}),
                    Value("Id > 5"), Value(), Value(), Value("Name"), Value(), Value(true));
  // Column names are put in lower case in the statement only; the model keeps them as they were
  // passed, and the table, condition and order keep their case in both.
  EXPECT_EQ(statement, "SELECT id, name FROM Clientes WHERE Id > 5 ORDER BY Name");
  EXPECT_EQ(ModelOf(*q), (Model{{"Id", " Name"}, {"Clientes"}, "Id > 5", "", "", "Name", ""}));
  EXPECT_EQ(q->cQuery, "unchanged");
  q->BuildQuery();
  EXPECT_EQ(ModelOf(*q), Model{});
  // Cleared lists must remain arrays, not become NIL.
  EXPECT_TRUE(q->aColumns.isArray());
  EXPECT_TRUE(q->aTables.isArray());
}

struct ShapeCase {
  Texts columns, tables;
  bool singleTable, command;
};

TEST_F(ClauseModelTest, SingleTableAndCommandFollowTheModel) {
  // A single table means exactly one entry, whatever the columns. A command is one table without
  // columns, or columns without a table; an empty model and two tables without columns are
  // neither.
  const std::vector<ShapeCase> cases = {
      {{"*"}, {"clientes"}, true, false}, {{}, {"t"}, true, true},
      {{"1"}, {}, false, true},           {{}, {}, false, false},
      {{"a"}, {"t", "u"}, false, false},  {{}, {"t", "u"}, false, false},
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

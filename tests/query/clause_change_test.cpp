// Clause changes on statements with lock, WINDOW and INTO clauses and index
// hints, each run on the server: the changed clause takes its place, the
// kept clauses stay in theirs, and a lock still locks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/query/query_fixture.h"
#include "tests/query/statement_corpus.h"

namespace quellar::test {
namespace {

// Changes one clause of a running statement with SetNewFilter and checks both the new text and the
// server's answer. The first test compares against hand-written statements, the second puts the
// whole corpus through five changes and compares the split models, and the third uses a second
// connection to see which rows are locked. Each test takes the recorded errors between steps, so
// that a failure of the original statement is not mistaken for one of the change. SetUp creates
// the corpus tables that these statements read.
class ClauseChangeTest : public QueryFixture {
 protected:
  ClauseChangeTest() : QueryFixture("changes") {}

  void SetUp() override {
    QueryFixture::SetUp();
    for (const auto& statement : CorpusTables()) Exec(statement);
    errors_.clear();
  }
};

// One change, applied to a fresh query on the shape's statement, so changes do not build on each
// other.
struct Change {
  int clause;  // 1 WHERE, 2 GROUP BY, 3 HAVING, 4 ORDER BY, 5 LIMIT
  // The new clause without its keyword; an empty text removes the clause.
  const char* value;
  // The complete statement, compared character for character, including spacing and the case of
  // kept keywords.
  const char* expected;
};

// A starting statement with the changes tried on it.
struct Shape {
  const char* statement;
  std::vector<Change> changes;
};

// The statements a careful person writes for each change.
const std::vector<Shape>& Shapes() {
  static const std::vector<Shape> shapes = {
      {"SELECT id FROM clientes WHERE id < 5 FOR UPDATE",
       {
           {1, "id < 3", "SELECT id FROM clientes WHERE id < 3 FOR UPDATE"},
           {1, "", "SELECT id FROM clientes FOR UPDATE"},
           {2, "id", "SELECT id FROM clientes WHERE id < 5 GROUP BY id FOR UPDATE"},
           {3, "id > 1", "SELECT id FROM clientes WHERE id < 5 HAVING id > 1 FOR UPDATE"},
           {4, "id DESC", "SELECT id FROM clientes WHERE id < 5 ORDER BY id DESC FOR UPDATE"},
           {5, "2", "SELECT id FROM clientes WHERE id < 5 LIMIT 2 FOR UPDATE"},
       }},
      {"SELECT id FROM clientes WHERE id < 5 LOCK IN SHARE MODE",
       {
           {1, "id < 3", "SELECT id FROM clientes WHERE id < 3 LOCK IN SHARE MODE"},
           {4, "id", "SELECT id FROM clientes WHERE id < 5 ORDER BY id LOCK IN SHARE MODE"},
           {5, "3", "SELECT id FROM clientes WHERE id < 5 LIMIT 3 LOCK IN SHARE MODE"},
       }},
      {"SELECT id FROM clientes ORDER BY id LIMIT 3 FOR UPDATE NOWAIT",
       {
           {1, "city = 'Rome'", "SELECT id FROM clientes WHERE city = 'Rome' ORDER BY id LIMIT 3 FOR UPDATE NOWAIT"},
           {4, "id DESC", "SELECT id FROM clientes ORDER BY id DESC LIMIT 3 FOR UPDATE NOWAIT"},
           {5, "5", "SELECT id FROM clientes ORDER BY id LIMIT 5 FOR UPDATE NOWAIT"},
           {5, "", "SELECT id FROM clientes ORDER BY id FOR UPDATE NOWAIT"},
       }},
      {"SELECT id FROM clientes WHERE city = 'Rome' for update wait 5",
       {
           {2, "city, id", "SELECT id FROM clientes WHERE city = 'Rome' GROUP BY city, id for update wait 5"},
           {4, "id", "SELECT id FROM clientes WHERE city = 'Rome' ORDER BY id for update wait 5"},
       }},
      {"SELECT id FROM clientes ORDER BY id DESC FOR UPDATE SKIP LOCKED",
       {
           {1, "id > 6", "SELECT id FROM clientes WHERE id > 6 ORDER BY id DESC FOR UPDATE SKIP LOCKED"},
           {5, "2", "SELECT id FROM clientes ORDER BY id DESC LIMIT 2 FOR UPDATE SKIP LOCKED"},
       }},
      {"SELECT id FROM clientes WHERE id > 2 ORDER BY id LIMIT 2 /* locked */ FOR UPDATE WAIT 1 -- mine",
       {
           {1, "id > 4",
            "SELECT id FROM clientes WHERE id > 4 ORDER BY id LIMIT 2 /* locked */ FOR UPDATE WAIT 1 -- mine\n"},
           {5, "3", "SELECT id FROM clientes WHERE id > 2 ORDER BY id LIMIT 3 FOR UPDATE WAIT 1 -- mine\n"},
       }},
      // The LIMIT rule leaves no limit in the model; the lock stays.
      {"SELECT id FROM clientes ORDER BY id LIMIT 1 FOR UPDATE",
       {
           {1, "id > 10", "SELECT id FROM clientes WHERE id > 10 ORDER BY id FOR UPDATE"},
           {5, "1", "SELECT id FROM clientes ORDER BY id LIMIT 1 FOR UPDATE"},
       }},
      {"SELECT id, city, ROW_NUMBER() OVER w AS rn FROM clientes WINDOW w AS (ORDER BY city, id) ORDER BY id",
       {
           {1, "id > 3",
            "SELECT id, city, ROW_NUMBER() OVER w AS rn FROM clientes WHERE id > 3 WINDOW w AS (ORDER BY city, id) "
            "ORDER BY id"},
           {2, "id, city",
            "SELECT id, city, ROW_NUMBER() OVER w AS rn FROM clientes GROUP BY id, city WINDOW w AS (ORDER BY city, "
            "id) ORDER BY id"},
           {3, "id > 2",
            "SELECT id, city, ROW_NUMBER() OVER w AS rn FROM clientes HAVING id > 2 WINDOW w AS (ORDER BY city, id) "
            "ORDER BY id"},
           {4, "rn DESC",
            "SELECT id, city, ROW_NUMBER() OVER w AS rn FROM clientes WINDOW w AS (ORDER BY city, id) ORDER BY rn "
            "DESC"},
           {4, "", "SELECT id, city, ROW_NUMBER() OVER w AS rn FROM clientes WINDOW w AS (ORDER BY city, id)"},
           {5, "4",
            "SELECT id, city, ROW_NUMBER() OVER w AS rn FROM clientes WINDOW w AS (ORDER BY city, id) ORDER BY id "
            "LIMIT 4"},
       }},
      {"SELECT city, COUNT(*) AS n, RANK() OVER w AS r FROM clientes WHERE id < 9 GROUP BY city HAVING n > 0 "
       "WINDOW w AS (ORDER BY COUNT(*) DESC, city) ORDER BY city LIMIT 4 FOR UPDATE",
       {
           {1, "",
            "SELECT city, COUNT(*) AS n, RANK() OVER w AS r FROM clientes GROUP BY city HAVING n > 0 "
            "WINDOW w AS (ORDER BY COUNT(*) DESC, city) ORDER BY city LIMIT 4 FOR UPDATE"},
           {2, "city, id",
            "SELECT city, COUNT(*) AS n, RANK() OVER w AS r FROM clientes WHERE id < 9 GROUP BY city, id HAVING n > 0 "
            "WINDOW w AS (ORDER BY COUNT(*) DESC, city) ORDER BY city LIMIT 4 FOR UPDATE"},
           {3, "",
            "SELECT city, COUNT(*) AS n, RANK() OVER w AS r FROM clientes WHERE id < 9 GROUP BY city "
            "WINDOW w AS (ORDER BY COUNT(*) DESC, city) ORDER BY city LIMIT 4 FOR UPDATE"},
           {4, "r, city",
            "SELECT city, COUNT(*) AS n, RANK() OVER w AS r FROM clientes WHERE id < 9 GROUP BY city HAVING n > 0 "
            "WINDOW w AS (ORDER BY COUNT(*) DESC, city) ORDER BY r, city LIMIT 4 FOR UPDATE"},
           {5, "2, 2",
            "SELECT city, COUNT(*) AS n, RANK() OVER w AS r FROM clientes WHERE id < 9 GROUP BY city HAVING n > 0 "
            "WINDOW w AS (ORDER BY COUNT(*) DESC, city) ORDER BY city LIMIT 2, 2 FOR UPDATE"},
       }},
      {"SELECT id FROM clientes FORCE INDEX FOR ORDER BY (PRIMARY) LIMIT 4",
       {
           {1, "id > 6", "SELECT id FROM clientes FORCE INDEX FOR ORDER BY (PRIMARY) WHERE id > 6 LIMIT 4"},
           {2, "id", "SELECT id FROM clientes FORCE INDEX FOR ORDER BY (PRIMARY) GROUP BY id LIMIT 4"},
           {4, "id DESC", "SELECT id FROM clientes FORCE INDEX FOR ORDER BY (PRIMARY) ORDER BY id DESC LIMIT 4"},
           {5, "2", "SELECT id FROM clientes FORCE INDEX FOR ORDER BY (PRIMARY) LIMIT 2"},
       }},
      {"SELECT id FROM clientes USE INDEX FOR GROUP BY (PRIMARY) GROUP BY id HAVING id < 4",
       {
           {2, "id DESC", "SELECT id FROM clientes USE INDEX FOR GROUP BY (PRIMARY) GROUP BY id DESC HAVING id < 4"},
           {3, "id > 8", "SELECT id FROM clientes USE INDEX FOR GROUP BY (PRIMARY) GROUP BY id HAVING id > 8"},
           {4, "id", "SELECT id FROM clientes USE INDEX FOR GROUP BY (PRIMARY) GROUP BY id HAVING id < 4 ORDER BY id"},
       }},
      {"SELECT c.id FROM clientes c use index (PRIMARY), pedidos p FORCE /* hint */ KEY FOR ORDER BY (PRIMARY) "
       "WHERE p.id = c.id ORDER BY c.id",
       {
           {1, "p.id = c.id AND c.id > 2",
            "SELECT c.id FROM clientes c use index (PRIMARY), pedidos p FORCE /* hint */ KEY FOR ORDER BY (PRIMARY) "
            "WHERE p.id = c.id AND c.id > 2 ORDER BY c.id"},
           {4, "c.id DESC",
            "SELECT c.id FROM clientes c use index (PRIMARY), pedidos p FORCE /* hint */ KEY FOR ORDER BY (PRIMARY) "
            "WHERE p.id = c.id ORDER BY c.id DESC"},
       }},
      {"SELECT name INTO @corpus_name FROM clientes WHERE id = 2",
       {
           {1, "id = 4", "SELECT name INTO @corpus_name FROM clientes WHERE id = 4"},
           {2, "name", "SELECT name INTO @corpus_name FROM clientes WHERE id = 2 GROUP BY name"},
           {4, "name", "SELECT name INTO @corpus_name FROM clientes WHERE id = 2 ORDER BY name"},
           {5, "1", "SELECT name INTO @corpus_name FROM clientes WHERE id = 2 LIMIT 1"},
       }},
      {"SELECT 7 INTO @corpus_seven",
       {
           {1, "1 = 1", "SELECT 7 INTO @corpus_seven WHERE 1 = 1"},
           {5, "1", "SELECT 7 INTO @corpus_seven LIMIT 1"},
       }},
      {"SELECT id, name FROM clientes WHERE id = 3 ORDER BY id into @corpus_id, @corpus_name",
       {
           {1, "id = 6", "SELECT id, name FROM clientes WHERE id = 6 ORDER BY id into @corpus_id, @corpus_name"},
           {4, "", "SELECT id, name FROM clientes WHERE id = 3 into @corpus_id, @corpus_name"},
           {5, "1", "SELECT id, name FROM clientes WHERE id = 3 ORDER BY id LIMIT 1 into @corpus_id, @corpus_name"},
       }},
      {"SELECT id FROM clientes WHERE id > 3 ORDER BY id LIMIT 2, 1 INTO @corpus_id FOR UPDATE",
       {
           {1, "id > 5", "SELECT id FROM clientes WHERE id > 5 ORDER BY id LIMIT 2, 1 INTO @corpus_id FOR UPDATE"},
           {4, "id DESC",
            "SELECT id FROM clientes WHERE id > 3 ORDER BY id DESC LIMIT 2, 1 INTO @corpus_id FOR UPDATE"},
           {5, "3, 1", "SELECT id FROM clientes WHERE id > 3 ORDER BY id LIMIT 3, 1 INTO @corpus_id FOR UPDATE"},
       }},
      {"SELECT id FROM clientes WHERE id = 5 LOCK IN SHARE MODE INTO @corpus_id",
       {
           {1, "id = 7", "SELECT id FROM clientes WHERE id = 7 LOCK IN SHARE MODE INTO @corpus_id"},
           {4, "id", "SELECT id FROM clientes WHERE id = 5 ORDER BY id LOCK IN SHARE MODE INTO @corpus_id"},
           {5, "1", "SELECT id FROM clientes WHERE id = 5 LIMIT 1 LOCK IN SHARE MODE INTO @corpus_id"},
       }},
  };
  // The list is static, so the reference stays valid for the loops that use it.
  return shapes;
}

TEST_F(ClauseChangeTest, EachChangeTakesItsPlaceAndTheKeptClausesStayInTheirs) {
  for (const Shape& shape : Shapes()) {
    for (const Change& change : shape.changes) {
      // Gives the statement, clause number and value, enough to find the failing entry in the
      // list.
      SCOPED_TRACE(std::string(shape.statement) + " | clause " + std::to_string(change.clause) + " := " + change.value);
      // A new query for each change, so that every one starts from the original text.
      auto q = Query(shape.statement);
      ASSERT_TRUE(TakeErrors().empty()) << "the original runs";
      // Kept before the change as a copy, because the check below needs the old state beside the
      // new one.
      const KeptClauses kept = q->Kept();
      q->SetNewFilter(Value(change.clause), Value(change.value));
      // The text is checked first, then whether the server took it, so a failure shows whether the
      // form or the content is wrong.
      EXPECT_EQ(q->cQuery, change.expected);
      EXPECT_TRUE(TakeErrors().empty()) << "the server runs the changed statement";
      EXPECT_EQ(q->Kept(), kept);
      // The statement rebuilt from the model must equal the one that was run; otherwise the next
      // change would start from a different text.
      EXPECT_EQ(q->ModelStatement(), q->cQuery);
      q->End();
    }
  }
}

// Every clause change on every statement of the corpus that the model
// holds: the server takes the statement, and splitting it gives the model
// of the statement before with that one clause changed. (The values fit
// any statement: a constant condition, a constant group, a position.)
TEST_F(ClauseChangeTest, EveryChangeOnTheCorpusRunsAndSplitsBackIntoTheChangedModel) {
  // Pairs a clause number with the model member it should change, so that one loop can serve all
  // five clauses.
  struct Setting {
    int clause;
    const char* value;
    std::string Model::*member;
  };
  // "0 + 1" is an expression, whereas a plain 1 in GROUP BY would name the first selected column,
  // which may be an aggregate. ORDER BY uses that position on purpose, because each SELECT has a
  // first column.
  const Setting settings[] = {{1, "1 = 1", &Model::where},
                              {2, "0 + 1", &Model::group},
                              {3, "1 = 1", &Model::having},
                              {4, "1 DESC", &Model::order},
                              {5, "3", &Model::limit}};
  // Backslashes in quoted text read differently in the two modes, which can move the place where a
  // text ends and a clause begins. The corpus is therefore run once in each.
  for (bool escapes : {true, false}) {
    // NULLIF turns an empty global mode into NULL, which CONCAT_WS skips, so the list does not
    // start with a stray comma.
    Exec(escapes ? "SET SESSION sql_mode = DEFAULT"
                 : "SET SESSION sql_mode = CONCAT_WS(',', NULLIF(@@GLOBAL.sql_mode, ''), 'NO_BACKSLASH_ESCAPES')");
    for (const auto& c : StatementCorpus()) {
      // Leaves out statements that the model does not hold, and those written for the other
      // backslash mode.
      if (c.refreshed == Refreshed::kNotHeld || (c.reading == Reading::kBackslashEscapes && !escapes) ||
          (c.reading == Reading::kNoBackslashEscapes && escapes))
        continue;
      for (const Setting& s : settings) {
        SCOPED_TRACE(std::string(c.statement) + " | clause " + std::to_string(s.clause) + " := " + s.value +
                     (escapes ? " | backslash escapes" : " | no backslash escapes"));
        auto q = Query(c.statement);
        ASSERT_TRUE(TakeErrors().empty()) << "the original runs";
        // A second query object only splits text here. It starts from ModelStatement() and not
        // from the corpus text, so a part that the model has already let go, such as a closing
        // LIMIT 1, is not expected back.
        auto before = TQuellarQry::New(Value(), Value(srv_));
        before->BuildDatas(Value(q->ModelStatement()));
        Model expected = ModelOf(*before);
        // Overwrites the one member the change is about; the others must come out of the new
        // statement unchanged.
        expected.*s.member = s.value;
        q->SetNewFilter(Value(s.clause), Value(s.value));
        // Taken once into a variable, since the errors are looked at several times below.
        const std::vector<ErrorRecord> errors = TakeErrors();
        // Two answers are the server's about what the statement asks, not
        // about its form: an INTO given more than one row by a changed
        // condition or limit (1172), and ORDER BY beside WITH ROLLUP (1221),
        // which this server does not take.
        const KeptClauses& kept = c.model.kept;
        // INTO can stand in three places, and any of them makes an answer of more than one row an
        // error.
        const bool into = !kept.intoBeforeFrom.empty() || !kept.intoBeforeLock.empty() || !kept.intoAfterLock.empty();
        // Applies only when the change sets the ORDER BY of a statement whose group ends in WITH
        // ROLLUP.
        const bool rollup = c.model.group.ends_with("WITH ROLLUP") && s.clause == 4;
        // Exactly one error with the matching code is accepted. A second error, or the same code
        // on a statement without that clause, still fails.
        const bool explained =
            errors.size() == 1 && ((into && errors[0].subCode == 1172) || (rollup && errors[0].subCode == 1221));
        if (!explained) {
          EXPECT_TRUE(errors.empty()) << testing::PrintToString(errors) << "\n" << q->cQuery;
        }
        auto again = TQuellarQry::New(Value(), Value(srv_));
        again->BuildDatas(Value(q->cQuery));
        // Checked even when the server gave one of the two accepted answers, because splitting the
        // text does not depend on its result. The statement is split again from its text, so a
        // clause that landed in the wrong place shows up as a different model.
        EXPECT_EQ(ModelOf(*again), expected) << q->cQuery;
        q->End();
        before->End();
        again->End();
      }
    }
  }
}

// A lock clause still locks after a clause change: the rows the changed
// statement reads are locked against another connection.
TEST_F(ClauseChangeTest, AChangedLockingStatementLocksTheRowsItNowReads) {
  // The original statement must leave row 1 unlocked and the changed one must read it, or the two
  // probes below prove nothing.
  struct Case {
    const char* statement;
    int clause;
    const char* value;
  };
  // The first three start above id 10 and move down to row 1. The last reads two rows from the top
  // of 1 to 12, and ordering by id turns that to the bottom, so the kept LIMIT 2 now covers row 1.
  // A shared lock counts too, since it also keeps out another connection's FOR UPDATE.
  const Case cases[] = {
      {"SELECT id FROM clientes WHERE id > 10 FOR UPDATE", 1, "id = 1"},
      {"SELECT id FROM clientes WHERE id > 10 LOCK IN SHARE MODE", 1, "id = 1"},
      {"SELECT id FROM clientes WHERE id > 10 ORDER BY id LIMIT 2 FOR UPDATE", 1, "id < 3"},
      {"SELECT id FROM clientes WHERE id BETWEEN 1 AND 12 ORDER BY id DESC LIMIT 2 FOR UPDATE NOWAIT", 4, "id"},
  };
  // Locks do not hold back their own session, so the probes need a connection of their own.
  auto other = Connect();
  // A new connection has no part in the fixture's choice of database and must select it before
  // naming the table.
  ASSERT_TRUE(other->SelectDB(Value(Database())));
  // Lock waits on this connection end after one second, so that a blocked statement cannot hold up
  // the run for long.
  ASSERT_TRUE(other->SqlQuery("SET SESSION innodb_lock_wait_timeout = 1"));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.statement) + " | clause " + std::to_string(c.clause) + " := " + c.value);
    // Row locks last until the transaction ends. Without this line they would be gone, under
    // autocommit, before the other connection could notice them.
    Exec("START TRANSACTION");
    auto q = Query(c.statement);
    // Shows that the original statement leaves row 1 alone, so the refusal further down must come
    // from the change.
    EXPECT_TRUE(other->SqlQuery("SELECT id FROM clientes WHERE id = 1 FOR UPDATE NOWAIT")) << "row 1 is free";
    q->SetNewFilter(Value(c.clause), Value(c.value));
    EXPECT_TRUE(TakeErrors().empty());
    // The same probe must now fail, since the changed statement has read row 1 and still holds its
    // lock.
    EXPECT_FALSE(other->SqlQuery("SELECT id FROM clientes WHERE id = 1 FOR UPDATE NOWAIT")) << q->cQuery;
    const std::vector<ErrorRecord> refused = TakeErrors();
    // An assertion that stops the test, because the next line reads the first record. A single
    // error also shows that nothing but the probe failed.
    ASSERT_EQ(refused.size(), 1u);
    // 1205 is the server's code for a lock wait that ran out, which tells this refusal from a
    // syntax or access error.
    EXPECT_EQ(refused[0].subCode, 1205) << refused[0].description;
    // Releases the locks, so that the next case finds row 1 free again.
    Exec("ROLLBACK");
    q->End();
  }
  other->End();
}

}  // namespace
}  // namespace quellar::test

// Forward-only queries: the rows of a stored query, read as they arrive, by
// every access that moves forward; every other move refused with 9037 and
// nothing changed; the connection busy while the rows come; rows stopped by
// a loss or a server error reported, never taken for their end.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "quellar/client/errors.h"
#include "quellar/query/query_handle.h"
#include "quellar/query/rows.h"
#include "quellar/query/typed_fields.h"
#include "tests/query/query_fixture.h"
#include "tests/support/loss_proxy.h"

namespace quellar::test {
namespace {

// The MySQL client library's error for a statement sent while rows of an earlier one are still
// unread.
constexpr int kOutOfSync = 2014;

// MakeRows fills a table with varied cells, and Fields turns the current row into texts that can
// be compared between a stored and a streamed query. Stream opens the forward-only query on the
// fixture's own connection, so a test has to read it to its end, reload it or end it before that
// connection takes another statement.
class ForwardOnlyTest : public QueryFixture {
 protected:
  ForwardOnlyTest() : QueryFixture("forward_only") {}

  // Rows of every kind of cell, NULLs among them, drawn at random.
  void MakeRows(int rows) {
    Exec(
        "CREATE TABLE t (id INT PRIMARY KEY, name VARCHAR(20) NULL, amount DECIMAL(14,3) NULL, born DATE NULL, "
        "flag TINYINT(1), note TEXT NULL, big BIGINT UNSIGNED)");
    // An INSERT without any row would be a syntax error, so an empty table is left at that.
    if (rows == 0) return;
    // The seed is fixed, so a row that fails in one run comes up again in the next.
    std::mt19937 random(7);
    std::string insert = "INSERT INTO t VALUES ";
    for (int i = 1; i <= rows; ++i) {
      // About one value in six becomes NULL. The columns id, flag and big do not pass through here
      // and always hold a value.
      const auto maybe = [&](const std::string& value) { return random() % 6 == 0 ? std::string("NULL") : value; };
      // All values fit their columns: a name has at most 15 characters, and an amount lies between
      // -1000000.125 and 999999.125. The big numbers run from 18446744073709551100 to
      // 18446744073709551599, above the largest signed 64-bit integer yet within BIGINT UNSIGNED.
      insert += std::string(i > 1 ? "," : "") + "(" + std::to_string(i) + "," +
                maybe("'n" + std::string(random() % 15, 'a' + static_cast<char>(random() % 26)) + "'") + "," +
                maybe(std::to_string(static_cast<int>(random() % 2000000) - 1000000) + ".125") + "," +
                maybe("DATE '2000-01-01' + INTERVAL " + std::to_string(random() % 9000) + " DAY") + "," +
                std::to_string(random() % 2) + "," + maybe("REPEAT('z', " + std::to_string(random() % 500) + ")") +
                ",18446744073709551" + std::to_string(100 + random() % 500) + ")";
    }
    Exec(insert);
  }

  // Every field of the current row, by number and by name, typed.
  static std::vector<std::string> Fields(TQuellarQry& q) {
    std::vector<std::string> fields;
    for (int64_t p = 1; p <= q.FCount(); ++p) {
      fields.push_back(q.FieldGet(Value(static_cast<long long>(p))).str());
      fields.push_back(q.FieldGet(Value(q.FieldName(Value(static_cast<long long>(p))))).str());
    }
    fields.push_back(Get<std::string>(q, "name").value_or("<none>"));
    // The column is read as a Decimal because its values do not fit int64_t.
    fields.push_back(Get<Decimal>(q, "big") ? Get<Decimal>(q, "big")->text : "<none>");
    fields.push_back(std::to_string(Get<int64_t>(q, "id").value_or(-1)));
    return fields;
  }

  std::shared_ptr<TQuellarQry> Stream(const std::string& statement) { return srv_->StreamQuery(statement); }
};

TEST_F(ForwardOnlyTest, ReadsWhatTheStoredQueryReads) {
  MakeRows(300);
  const std::string statement = "SELECT * FROM t ORDER BY id";
  QueryHandle stored(Query(statement));
  std::vector<std::vector<std::string>> expected;
  for (TQuellarQry& row : stored.rows()) expected.push_back(Fields(row));
  // Without this check, two empty results would compare equal and the test would prove nothing.
  ASSERT_EQ(expected.size(), 300u);

  QueryHandle q(Stream(statement));
  ASSERT_TRUE(q->lForwardOnly);
  EXPECT_TRUE(q->aStructure.exactEquals(stored->aStructure) || q->aStructure.size() == stored->aStructure.size());
  int eofCalls = 0;
  // The callback counts how often the end is met. Neither the Eof() calls on each row nor the
  // later ones at the end may add to the single call expected.
  q->bEof = Value::NewCallback([&](Args&) {
    ++eofCalls;
    return Value();
  });
  size_t i = 0;
  for (TQuellarQry& row : q.rows()) {
    SCOPED_TRACE("row " + std::to_string(i + 1));
    // Stops the test before expected is read past its end, should the stream give too many rows.
    ASSERT_LT(i, expected.size());
    EXPECT_EQ(row.RecNo(), static_cast<int64_t>(i + 1));
    EXPECT_EQ(row.LastRec(), 0) << "not known before the end";
    EXPECT_FALSE(row.Eof());
    EXPECT_EQ(Fields(row), expected[i]);
    ++i;
  }
  EXPECT_EQ(i, expected.size());
  EXPECT_TRUE(q->Eof());
  EXPECT_EQ(q->LastRec(), 300);
  EXPECT_EQ(q->RecNo(), 300) << "the last row, as a stored query stands at its end";
  EXPECT_EQ(Fields(*q), expected.back());
  EXPECT_EQ(eofCalls, 1);
  // Moving on at the end is no refusal: it returns 0 and reports nothing.
  EXPECT_EQ(q->Skip(), 0);
  EXPECT_EQ(q->GoBottom(), 300) << "the last row is the current one";
  EXPECT_TRUE(srv_->SqlQuery("DO 1")) << "at the end the connection is free";
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});

  // Skips of several rows, and FillArray from the current row on.
  QueryHandle skipping(Stream(statement));
  EXPECT_EQ(skipping->Skip(Value(0)), 0);
  // From row 1, nine rows on is row 10, which is expected[9].
  EXPECT_EQ(skipping->Skip(Value(9)), 9);
  EXPECT_EQ(Fields(*skipping), expected[9]);
  // Only 290 rows follow row 10, and the return value counts the rows really moved. Reaching the
  // end also frees the connection, which the next stream needs.
  EXPECT_EQ(skipping->Skip(Value(1000)), 290);
  EXPECT_EQ(Fields(*skipping), expected.back());
  QueryHandle filled(Stream(statement));
  // Skipping 295 from row 1 arrives at row 296. FillArray includes the current row, so it returns
  // 296 to 300.
  filled->Skip(Value(295));
  const Value rows = filled->FillArray();
  ASSERT_EQ(rows.size(), 5u) << "rows 296 to 300";
  EXPECT_EQ(rows.at(1).at(1).str(), "296");
  EXPECT_EQ(rows.at(5).at(1).str(), "300");
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
}

TEST_F(ForwardOnlyTest, EmptyResultIsAtItsEnd) {
  MakeRows(0);
  QueryHandle q(Stream("SELECT * FROM t"));
  EXPECT_TRUE(q->Eof());
  EXPECT_TRUE(q->Bof());
  // The row number is 1 even though there is no row, the same as for a stored query with an empty
  // result.
  EXPECT_EQ(q->RecNo(), 1);
  EXPECT_EQ(q->LastRec(), 0);
  EXPECT_EQ(q->FCount(), 7);
  int rows = 0;
  // Row numbers start at 1, so even one pass through this loop would make the sum differ from 0.
  for (TQuellarQry& row : q.rows()) rows += static_cast<int>(row.RecNo());
  EXPECT_EQ(rows, 0);
  EXPECT_TRUE(q->FillArray().size() == 0);
  // No row was ever asked for, so the load itself must have found the end and freed the
  // connection.
  EXPECT_TRUE(srv_->SqlQuery("DO 1"));
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
}

TEST_F(ForwardOnlyTest, RefusesWhatItCannotDoAndChangesNothing) {
  MakeRows(20);
  QueryHandle q(Stream("SELECT * FROM t ORDER BY id"));
  q->Skip(Value(4));
  const std::vector<std::string> before = Fields(*q);
  // The text in operation is what the error message starts with. GoTop, GoBottom and GetRowObj(2)
  // report as GoTo(1), GoTo(0) and GoTo(2), because the message names the move and not the method
  // called.
  struct Case {
    const char* operation;
    std::function<void(TQuellarQry&)> call;
  };
  const Value id = Value::NewArray({Value("id")});
  // GoTo is refused forwards too: row 9 lies ahead of row 5 and only Skip may go there. GetRowObj
  // still returns an object after its refusal, whereas GetBlankRow and Save return NIL.
  const Case cases[] = {
      {"Skip(-1)", [](TQuellarQry& t) { EXPECT_EQ(t.Skip(Value(-1)), 0); }},
      {"GoTo(1)", [](TQuellarQry& t) { EXPECT_EQ(t.GoTop(), 0); }},
      {"GoTo(3)", [](TQuellarQry& t) { EXPECT_EQ(t.GoTo(Value(3)), 0); }},
      {"GoTo(9)", [](TQuellarQry& t) { EXPECT_EQ(t.GoTo(Value(9)), 0); }},
      {"GoTo(0)", [](TQuellarQry& t) { EXPECT_EQ(t.GoBottom(), 0); }},
      {"GoTo(2)", [](TQuellarQry& t) { EXPECT_TRUE(t.GetRowObj(Value(2)).isObject()); }},
      {"Find", [&](TQuellarQry& t) { EXPECT_EQ(t.Find(Value::NewArray({Value(7)}), id), 0); }},
      {"Locate", [&](TQuellarQry& t) { EXPECT_EQ(t.Locate(Value::NewArray({Value(7)}), id), 0); }},
      {"Seek", [](TQuellarQry& t) { EXPECT_EQ(t.Seek(Value(7), Value("id")), 0); }},
      {"SetPages", [](TQuellarQry& t) { t.SetPages(Value(5)); }},
      {"NextPage", [](TQuellarQry& t) { t.NextPage(); }},
      {"PrevPage", [](TQuellarQry& t) { t.PrevPage(); }},
      {"FirstPage", [](TQuellarQry& t) { t.FirstPage(); }},
      {"LastPage", [](TQuellarQry& t) { t.LastPage(); }},
      {"GoToPage", [](TQuellarQry& t) { t.GoToPage(Value(2)); }},
      {"GetBlankRow", [](TQuellarQry& t) { EXPECT_TRUE(t.GetBlankRow().isNil()); }},
      {"Save", [](TQuellarQry& t) { EXPECT_TRUE(t.Save().isNil()); }},
      {"Delete", [](TQuellarQry& t) { EXPECT_FALSE(t.Delete()); }},
      {"Zap", [](TQuellarQry& t) { EXPECT_FALSE(t.Zap()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation);
    // All cases share one query standing on row 5, so any of them that moved it would also upset
    // the checks of those after it.
    c.call(*q);
    EXPECT_EQ(
        TakeErrors(),
        (std::vector<ErrorRecord>{Internal(
            kErrForwardOnly, std::string(c.operation) + ": a forward-only query reads its rows once, in order")}));
    EXPECT_EQ(q->RecNo(), 5);
    EXPECT_FALSE(q->lPagination);
    EXPECT_EQ(Fields(*q), before);
  }
  // By name, the same refusal.
  q->send("Skip", {Value(-2)});
  EXPECT_EQ(TakeErrors().at(0).subCode, kErrForwardOnly);
  // Row 6 follows row 5 only if no refused call, Find or Locate for instance, has taken rows from
  // the stream while it was searching.
  q->Skip();
  EXPECT_EQ(q->FieldGet(Value("id")).str(), "6") << "the rows go on after the refusals";
}

// The member says how the next load reads; the query moves as the rows it
// holds were read.
TEST_F(ForwardOnlyTest, TheModeChangesAtTheNextLoad) {
  MakeRows(10);
  QueryHandle q(Query("SELECT * FROM t ORDER BY id"));
  q->lForwardOnly = true;
  EXPECT_EQ(q->GoTo(Value(5)), 5) << "the stored rows still move anywhere";
  q->Refresh();
  EXPECT_EQ(q->RecNo(), 1);
  // The reload has read the rows as a stream, so the same move that worked above is now refused.
  EXPECT_EQ(q->GoTo(Value(5)), 0);
  EXPECT_EQ(TakeErrors().size(), 1u);
  q->lForwardOnly = false;
  EXPECT_EQ(q->Skip(Value(-1)), 0) << "the rows held still came as a stream";
  // A stored query on row 1 would return 0 for a step back as well; only the reported error shows
  // that the stream's rules still apply.
  EXPECT_EQ(TakeErrors().size(), 1u);
  // Nine rows of the stream are unread here, and the reload has to let them go before it can send
  // its statement.
  q->Refresh();
  EXPECT_EQ(q->GoTo(Value(7)), 7);
  EXPECT_EQ(q->LastRec(), 10);
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
}

TEST_F(ForwardOnlyTest, ConnectionBusyUntilTheEndOrAReload) {
  MakeRows(50);
  QueryHandle q(Stream("SELECT * FROM t ORDER BY id"));
  EXPECT_FALSE(srv_->SqlQuery("DO 1"));
  std::vector<ErrorRecord> errors = TakeErrors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].subsystem, "MYSQL");
  EXPECT_EQ(errors[0].subCode, kOutOfSync);
  q->Skip(Value(10));
  EXPECT_EQ(q->RecNo(), 11) << "the refused statement left the rows as they were";
  // A reload lets the rows left go and reads them again from the first.
  q->Refresh();
  EXPECT_EQ(q->RecNo(), 1);
  EXPECT_EQ(q->FieldGet(Value("id")).str(), "1");
  // Skipping 49 from row 1 stands on row 50, the last. The end is not known until one more Skip
  // finds no row, so Eof() is still false here.
  q->Skip(Value(49));
  EXPECT_FALSE(q->Eof());
  q->Skip();
  EXPECT_TRUE(q->Eof());
  EXPECT_EQ(q->LastRec(), 50);
  EXPECT_TRUE(srv_->SqlQuery("DO 1"));
  // Ending a query part-way lets its rows go.
  QueryHandle partWay(Stream("SELECT * FROM t"));
  partWay->Skip();
  partWay.reset();
  EXPECT_TRUE(srv_->SqlQuery("DO 1"));
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
}

TEST_F(ForwardOnlyTest, ServerErrorPartWayIsReportedNotAnEnd) {
  // The subquery returns two rows where one is allowed, but is evaluated only for seq 700, so the
  // statement starts well and fails in the middle. At most the 699 rows before it can arrive.
  QueryHandle q(Stream("SELECT seq, IF(seq = 700, (SELECT 1 UNION SELECT 2), seq) AS v FROM seq_1_to_2000"));
  ASSERT_TRUE(q);
  int64_t rows = 0;
  for ([[maybe_unused]] TQuellarQry& row : q.rows()) ++rows;
  EXPECT_LT(rows, 700);
  EXPECT_TRUE(q->Eof());
  EXPECT_EQ(q->LastRec(), 0) << "the count is not known";
  const std::vector<ErrorRecord> errors = TakeErrors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].subsystem, "MYSQL");
  EXPECT_EQ(errors[0].subCode, 1242);
  // The error also finishes the result, so the connection takes statements again without a reload.
  EXPECT_TRUE(srv_->SqlQuery("DO 1"));
}

TEST_F(ForwardOnlyTest, FurtherResultsOfACallAreFreedAtTheEnd) {
  Exec("CREATE PROCEDURE two() BEGIN SELECT seq FROM seq_1_to_5; SELECT 'second'; END");
  // The call sends two result sets and the loop walks only the first. Were the second left unread,
  // the next statement on this connection would be refused as out of sync.
  QueryHandle q(Stream("CALL two()"));
  int64_t rows = 0;
  for ([[maybe_unused]] TQuellarQry& row : q.rows()) ++rows;
  EXPECT_EQ(rows, 5);
  EXPECT_TRUE(srv_->SqlQuery("DO 1"));
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
}

// The connection cut at points all over the rows: the rows before the cut
// are read, the loss is reported once and the query stands at its end with
// no count; with lReConnect the next statement reconnects, and the query is
// not run again.
TEST_F(ForwardOnlyTest, LossPartWayIsReportedNotAnEnd) {
  Exec("CREATE TABLE big AS SELECT seq, REPEAT('w', 150) AS pad FROM seq_1_to_4000");
  LossProxy proxy;
  const auto connect = [&] {
    auto srv = TQuellarSrv::New(Value("127.0.0.1"), Value(address_.user), Value(address_.password), Value(proxy.port()),
                                Value(0), Value(Database()));
    EXPECT_TRUE(srv->Connected());
    return srv;
  };
  const std::string statement = "SELECT * FROM big ORDER BY seq";
  int64_t whole = 0;
  {
    auto srv = connect();
    // The count is taken after connecting, so whole measures the query alone and not the login.
    const int64_t before = proxy.Bytes();
    QueryHandle q(srv->StreamQuery(statement));
    for ([[maybe_unused]] TQuellarQry& row : q.rows()) {
    }
    ASSERT_EQ(q->LastRec(), 4000);
    whole = proxy.Bytes() - before;
    q.reset();
    srv->End();
  }
  ASSERT_TRUE(proxy.AwaitIdle());
  // The cuts start 300 bytes in and move on by a sixth of the whole, which makes six passes, the
  // last with about a sixth of the bytes still to come.
  for (int64_t cut = 300; cut < whole; cut += whole / 6) {
    SCOPED_TRACE("cut after " + std::to_string(cut) + " of " + std::to_string(whole) + " bytes");
    auto srv = connect();
    TakeErrors();
    proxy.Reset();
    // The cut is set only once the connection stands, so that it falls into the rows and not into
    // the login.
    proxy.CutAfterBytes(cut);
    QueryHandle q(srv->StreamQuery(statement));
    int64_t rows = 0;
    for (TQuellarQry& row : q.rows()) {
      // Row numbers must rise by one without a gap or a repeat, which also shows that nothing was
      // read again from the start after the loss.
      ASSERT_EQ(Get<int64_t>(row, "seq"), rows + 1);
      ++rows;
    }
    EXPECT_LT(rows, 4000);
    EXPECT_TRUE(q->Eof());
    EXPECT_EQ(q->LastRec(), 0);
    const std::vector<ErrorRecord> errors = TakeErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].subsystem, "MYSQL");
    EXPECT_TRUE(IsConnectionLost(errors[0].subCode)) << errors[0].subCode;
    EXPECT_TRUE(srv->SqlQuery("DO 1")) << "on the connection reopened as the loss was reported";
    const std::vector<std::string> sent = proxy.Statements();
    // Every pass sends this same statement, so a count of one relies on the proxy's record
    // starting afresh for each pass.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), statement), 1) << "the rows are not read a second time";
    EXPECT_EQ(q->Skip(), 0);
    const std::vector<ErrorRecord> lost = TakeErrors();
    ASSERT_EQ(lost.size(), 0u) << "at its end the query does not read again";
    q.reset();
    srv->End();
    ASSERT_TRUE(proxy.AwaitIdle());
  }
}

}  // namespace
}  // namespace quellar::test

// The connection lost at every round trip of each operation that sends
// statements: SqlQuery, Execute, MultiQuery, Query, Refresh, a clause change
// and the paging moves, over plain and TLS connections, with lReConnect on
// and off (see loss_sweep.h for what each outcome must be).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/faults/loss_sweep.h"

namespace quellar::test {
namespace {

// Supplies the tables and the text snapshots that the tests pass to Sweep. Table t is written to
// and refilled between runs; p is only read, for paging. Sweep compares states as text, so
// whatever must not be left half-changed has to appear in that text.
class StatementLoss : public LossSweep {
 protected:
  void SetUp() override {
    LossSweep::SetUp();
    // MultiQuery needs an engine with transactions: without them a statement done before the loss
    // could not be undone.
    Exec("CREATE TABLE t (id INT PRIMARY KEY, name VARCHAR(20)) ENGINE=InnoDB");
    Exec("CREATE TABLE p (id INT PRIMARY KEY) ENGINE=InnoDB");
    Exec("INSERT INTO p SELECT seq FROM seq_1_to_10");
    errors_.clear();
  }

  /// Puts table t back to its three rows.
  std::function<void()> ThreeRows() {
    // Clears the table first, so that no change of the run before is left, whether or not its
    // write got through. The closure holds this and must not outlive the test.
    return [this] {
      Exec("DELETE FROM t");
      Exec("INSERT INTO t VALUES (1, 'one'), (2, 'two'), (3, 'three')");
    };
  }

  /// The rows of a table, read on the test's own connection.
  std::function<std::string()> RowsOf(const std::string& table) {
    return [this, table] { return Rows(*srv_, "SELECT * FROM " + table + " ORDER BY 1"); };
  }

  static std::string Rows(TQuellarSrv& srv, const std::string& sql) {
    auto q = srv.Query(sql);
    std::string rows = QueryRows(*q);
    q->End();
    return rows;
  }

  /// A query's rows as it holds them, or "no result".
  static std::string QueryRows(TQuellarQry& q) {
    if (q.hResult.asInt() <= 0) return "no result";
    std::string rows;
    for (int64_t r = 1; r <= q.LastRec(); ++r) {
      // Moves the query's own position and leaves it on the last row. Sweep reads the state before
      // the operation in clean and cut runs alike, so both start from the same row.
      q.GoTo(Value(static_cast<long long>(r)));
      for (int f = 1; f <= q.FCount(); ++f) rows += q.FieldGet(Value(f)).str() + (f < q.FCount() ? "," : "\n");
    }
    return rows;
  }

  /// A paged query's page, its count and its rows.
  static std::string PageOf(TQuellarQry& q) {
    // Page number, limit and statement stand beside the rows, so a failed move that changed the
    // number but kept the old rows matches neither the state before nor the one after.
    return "page " + q.nCurrentPage.str() + " of " + q.nMaxPages.str() + " at " + q.nCurrentLimit.str() + ": " +
           q.cQuery + "\n" + QueryRows(q);
  }
};

// Has its own loop because Sweep arms the cut only after it has opened a connection, and here
// opening is the operation.
TEST_F(StatementLoss, Connect) {
  // From the greeting on: a connection made, or the loss reported once and
  // no connection left.
  for (const bool tls : {false, true}) {
    SCOPED_TRACE(tls ? "TLS" : "plain");
    const Value options = tls ? TlsOptions() : Value();
    const auto connect = [&] {
      return TQuellarSrv::New(Value("127.0.0.1"), Value(address_.user), Value(address_.password), Value(proxy_.port()),
                              Value(0), Value(Database()), Value(), options);
    };
    proxy_.Reset();
    auto clean = connect();
    const int trips = proxy_.RoundTrips();
    ASSERT_FALSE(clean->lError);
    Close(clean);
    for (const auto where : {LossProxy::Cut::kBeforeRequest, LossProxy::Cut::kBeforeReply}) {
      for (int k = 1; k <= trips; ++k) {
        SCOPED_TRACE("cut at round trip " + std::to_string(k) + " of " + std::to_string(trips));
        proxy_.Reset();
        proxy_.CutAt(k, where);
        auto srv = connect();
        const std::vector<ErrorRecord> errors = TakeErrors();
        if (!proxy_.HasCut()) {
          // A cut may stay unfired over TLS alone, where the trips can differ between runs; the
          // connect must then have succeeded.
          EXPECT_TRUE(tls);
          EXPECT_FALSE(srv->lError);
        } else {
          EXPECT_TRUE(srv->lError);
          EXPECT_EQ(srv->hMysql.asInt(), 0);
          ASSERT_EQ(errors.size(), 1u);
          EXPECT_TRUE(ReportsLoss(errors[0])) << ErrorMessageText(errors[0]);
        }
        EXPECT_EQ(proxy_.Statements(), std::vector<std::string>{});
        Close(srv);
      }
    }
  }
}

TEST_F(StatementLoss, SqlQueryAndExecute) {
  // The INSERT adds a new key, so the rows show whether it was done. The SELECT leaves before and
  // after the same. The UPDATE gives the same rows even if sent twice, so only Sweep's count of
  // statements, on plain connections, would show a repeat.
  const LossOperation operations[] = {
      {.name = "SqlQuery of an INSERT",
       .reset = ThreeRows(),
       .prepare = nullptr,
       .run = [](const auto& srv) { return srv->SqlQuery("INSERT INTO t VALUES (4, 'four')"); },
       .state = RowsOf("t"),
       .lossCode = 0},
      {.name = "SqlQuery of a SELECT",
       .reset = ThreeRows(),
       .prepare = nullptr,
       .run = [](const auto& srv) { return srv->SqlQuery("SELECT * FROM t"); },
       .state = RowsOf("t"),
       .lossCode = 0},
      {.name = "Execute of an UPDATE",
       .reset = ThreeRows(),
       .prepare = nullptr,
       .run = [](const auto& srv) { return srv->Execute("UPDATE t SET name = 'deux' WHERE id = 2"); },
       .state = RowsOf("t"),
       .lossCode = 0},
  };
  for (const LossOperation& op : operations) Sweep(op);
}

TEST_F(StatementLoss, MultiQueryInATransaction) {
  Sweep({.name = "MultiQuery",
         .reset = ThreeRows(),
         .prepare = nullptr,
         .run =
             [](const auto& srv) {
               // Each statement touches a different row, so a partial result has a text of its
               // own: the whole work turns one, two, three into uno, two, four, and row 4 beside
               // an unchanged row 1 fails as half-done.
               return srv->MultiQuery(Value::NewArray({Value("INSERT INTO t VALUES (4, 'four')"),
                                                       Value("UPDATE t SET name = 'uno' WHERE id = 1"),
                                                       Value("DELETE FROM t WHERE id = 3")}));
             },
         .state = RowsOf("t"),
         .lossCode = kErrMultiQueryFailed});
}

TEST_F(StatementLoss, QueryRefreshAndClauseChange) {
  // The lambdas copy the outer pointer and so share one slot: prepare or run puts the current
  // query in it, and state reads it there.
  auto q = std::make_shared<std::shared_ptr<TQuellarQry>>();
  const auto held = [q] { return *q ? QueryRows(**q) : std::string("no query"); };
  const LossOperation operations[] = {
      {.name = "Query",
       .reset = ThreeRows(),
       .prepare = [q](const auto&) { q->reset(); },
       .run =
           [q](const auto& srv) {
             *q = srv->Query("SELECT id, name FROM t ORDER BY id");
             // The state below uses the same test, so a failed Query reads as "no query", just as
             // before the run.
             return (*q)->hResult.asInt() > 0;
           },
       .state = [q, held] { return *q && (*q)->hResult.asInt() > 0 ? held() : std::string("no query"); },
       .lossCode = 0},
      {.name = "Refresh",
       .reset = ThreeRows(),
       .prepare =
           [this, q](const auto& srv) {
             *q = srv->Query("SELECT id, name FROM t ORDER BY id");
             // Added on the other connection after the query was loaded: it holds three rows until
             // Refresh reads the fourth, so before and after differ.
             Exec("INSERT INTO t VALUES (4, 'four')");
           },
       .run =
           [q](const auto&) {
             (*q)->Refresh();
             return (*q)->LastRec() == 4;
           },
       .state = held,
       .lossCode = 0},
      {.name = "SetWhere",
       .reset = ThreeRows(),
       .prepare = [q](const auto& srv) { *q = srv->Query("SELECT id, name FROM t ORDER BY id"); },
       .run =
           [q](const auto&) {
             (*q)->SetWhere(Value("id > 1"));
             // Rows 2 and 3 are left. The clause is part of the state too, so a new clause over
             // the old rows counts as half-done.
             return (*q)->LastRec() == 2;
           },
       .state = [q, held] { return (*q)->cWhere + "\n" + held(); },
       .lossCode = 0},
  };
  for (const LossOperation& op : operations) Sweep(op);
}

TEST_F(StatementLoss, PagingMoves) {
  auto q = std::make_shared<std::shared_ptr<TQuellarQry>>();
  struct Move {
    const char* name;
    int from;  // the page the query is on first
    std::function<void(TQuellarQry&)> move;
    int to;
  };
  // Ten rows at three a page make four pages, the last with one row, so LastPage ends on 4. Each
  // move ends on a different page than it began, so one that did nothing is noticed.
  const Move moves[] = {
      {"NextPage", 2, [](TQuellarQry& p) { p.NextPage(); }, 3},
      {"PrevPage", 3, [](TQuellarQry& p) { p.PrevPage(); }, 2},
      {"FirstPage", 3, [](TQuellarQry& p) { p.FirstPage(); }, 1},
      {"LastPage", 1, [](TQuellarQry& p) { p.LastPage(); }, 4},
      {"GoToPage", 1, [](TQuellarQry& p) { p.GoToPage(Value(3)); }, 3},
  };
  for (const Move& m : moves) {
    Sweep({.name = m.name,
           .reset = nullptr,
           .prepare =
               [q, &m](const auto& srv) {
                 *q = srv->Query("SELECT id FROM p ORDER BY id");
                 (*q)->SetPages(Value(3));
                 // After SetPages the query is on page 1, so only a later starting page needs this
                 // move. Its round trips come before Sweep arms the cut.
                 if (m.from > 1) (*q)->GoToPage(Value(m.from));
               },
           .run =
               [q, &m](const auto&) {
                 m.move(**q);
                 return (*q)->nCurrentPage == Value(m.to);
               },
           .state = [q] { return PageOf(**q); },
           .lossCode = 0});
  }
}

}  // namespace
}  // namespace quellar::test

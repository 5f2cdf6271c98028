// The transaction guard: nested guards work on savepoints of the open
// transaction, a guard ends once, and a commit that meets a lost connection
// is reported.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "quellar/client/errors.h"
#include "quellar/core/text.h"
#include "quellar/query/query.h"
#include "quellar/server/transaction.h"
#include "tests/server/server_fixture.h"

namespace quellar::test {
namespace {

class TransactionTest : public ServerFixture {
 protected:
  void SetUp() override {
    ServerFixture::SetUp();
    Exec("CREATE TABLE t (id INT PRIMARY KEY) ENGINE=InnoDB");
    srv_->bDebug = Value::NewCallback([this](Args& a) {
      sent_.push_back(Arg(a, 0).text());
      return Value();
    });
  }

  /// The ids in the table as another connection sees them: committed work only.
  std::vector<std::string> Committed() {
    auto other = Connect();
    other->SelectDB(Value(Database()));
    auto q = other->Query("SELECT GROUP_CONCAT(id ORDER BY id) FROM t");
    const Value cell = q->FieldGet(Value(1));
    std::vector<std::string> ids =
        cell.isText() && !AllTrim(cell.text()).empty() ? Split(AllTrim(cell.text()), ",") : std::vector<std::string>{};
    q->End();
    other->End();
    return ids;
  }

  /// The statements sent since the last call, savepoint names cut to their stem.
  std::vector<std::string> Sent() {
    std::vector<std::string> seen;
    for (const std::string& s : sent_) seen.push_back(s.substr(0, s.find("`quellar_guard_")));
    sent_.clear();
    return seen;
  }

  std::vector<std::string> sent_;
};

TEST_F(TransactionTest, InnerGuardsWorkOnSavepoints) {
  struct Case {
    const char* name;
    bool innerCommits, outerCommits;
    std::vector<std::string> committed;
    const char* innerEnd;
  };
  const Case cases[] = {
      {"inner left by an exception, outer committed", false, true, {"1"}, "ROLLBACK TO SAVEPOINT "},
      {"both committed", true, true, {"1", "2"}, "RELEASE SAVEPOINT "},
      {"inner committed, outer left", true, false, {}, "RELEASE SAVEPOINT "},
      {"neither committed", false, false, {}, "ROLLBACK TO SAVEPOINT "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Exec("DELETE FROM t");
    Sent();
    {
      Transaction outer(*srv_);
      ASSERT_TRUE(outer.active());
      Exec("INSERT INTO t VALUES (1)");
      try {
        Transaction inner(*srv_);
        EXPECT_TRUE(inner.active());
        Exec("INSERT INTO t VALUES (2)");
        if (!c.innerCommits) throw std::runtime_error("left");
        EXPECT_TRUE(inner.Commit());
        EXPECT_FALSE(inner.active());
      } catch (const std::runtime_error&) {
      }
      EXPECT_TRUE(outer.active());
      EXPECT_EQ(Committed(), std::vector<std::string>{}) << "the outer work stays open";
      if (c.outerCommits) {
        EXPECT_TRUE(outer.Commit());
      }
    }
    EXPECT_EQ(Committed(), c.committed);
    const std::vector<std::string> expected = {"BEGIN", "INSERT INTO t VALUES (1)", "SAVEPOINT ",
                                               "INSERT INTO t VALUES (2)", c.innerEnd};
    EXPECT_EQ(Sent(), expected);
  }
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
}

TEST_F(TransactionTest, AGuardInsideBeginTransactionTakesASavepoint) {
  ASSERT_TRUE(srv_->BeginTransaction());
  Exec("INSERT INTO t VALUES (1)");
  {
    Transaction inner(*srv_);
    Exec("INSERT INTO t VALUES (2)");
  }
  EXPECT_EQ(Committed(), std::vector<std::string>{});
  EXPECT_TRUE(srv_->CommitTransaction());
  EXPECT_EQ(Committed(), std::vector<std::string>{"1"});
  // After the transaction ended, a guard begins one of its own.
  Sent();
  {
    Transaction next(*srv_);
    EXPECT_TRUE(next.Commit());
  }
  EXPECT_EQ(Sent(), std::vector<std::string>{"BEGIN"});
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
}

// A run of statements inside an open transaction (a guard's, or
// BeginTransaction's) works on a savepoint of it: its BEGIN would commit the
// work before it, and its COMMIT or ROLLBACK would end the transaction that
// the caller still holds.
TEST_F(TransactionTest, AMultiQueryInsideATransactionTakesASavepoint) {
  const auto bad = Value::NewArray(
      std::vector<Value>{Value("INSERT INTO t VALUES (2)"), Value("INSERT INTO no_such_table VALUES (1)")});
  const auto good = Value::NewArray(std::vector<Value>{Value("INSERT INTO t VALUES (3)")});
  for (const bool guard : {true, false}) {
    SCOPED_TRACE(guard ? "inside a guard" : "inside BeginTransaction");
    Exec("DELETE FROM t");
    Sent();
    {
      std::optional<Transaction> outer;
      if (guard) {
        outer.emplace(*srv_);
      } else {
        ASSERT_TRUE(srv_->BeginTransaction());
      }
      Exec("INSERT INTO t VALUES (1)");
      EXPECT_FALSE(srv_->MultiQuery(bad, Value(true), Value()));
      const std::vector<ErrorRecord> errors = TakeErrors();
      ASSERT_FALSE(errors.empty());
      EXPECT_EQ(errors.back().subCode, kErrMultiQueryFailed);
      EXPECT_TRUE(srv_->MultiQuery(good, Value(true), Value()));
      EXPECT_EQ(Committed(), std::vector<std::string>{});
      if (guard) {
        EXPECT_TRUE(outer->active());
      } else {
        EXPECT_EQ(srv_->RollBack(), 0);
      }
    }
    EXPECT_EQ(Committed(), std::vector<std::string>{});
    const std::vector<std::string> sent = Sent();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "SAVEPOINT "), 2);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "ROLLBACK TO SAVEPOINT "), 1);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "RELEASE SAVEPOINT "), 1);
  }
  // Outside a transaction the run is a transaction of its own, as before.
  Exec("DELETE FROM t");
  Sent();
  EXPECT_TRUE(srv_->MultiQuery(good, Value(true), Value()));
  EXPECT_EQ(Committed(), std::vector<std::string>{"3"});
  EXPECT_EQ(Sent(), (std::vector<std::string>{"BEGIN", "INSERT INTO t VALUES (3)"}));
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
}

TEST_F(TransactionTest, AGuardEndsOnce) {
  const ErrorRecord ended = Internal(kErrTransactionGuard, "Commit of a transaction that has ended");
  const ErrorRecord nested = Internal(kErrTransactionGuard, "Commit while a transaction nested in it is open");
  {
    Transaction once(*srv_);
    Exec("INSERT INTO t VALUES (1)");
    EXPECT_TRUE(once.Commit());
    EXPECT_FALSE(once.Commit());
    EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{ended});
  }
  {
    // An outer Commit while an inner guard is open would commit the inner
    // work before its guard decided; it is refused and commits nothing.
    Transaction outer(*srv_);
    Exec("INSERT INTO t VALUES (2)");
    Transaction middle(*srv_);
    Transaction inner(*srv_);
    Exec("INSERT INTO t VALUES (3)");
    EXPECT_FALSE(outer.Commit());
    EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{nested});
    EXPECT_TRUE(outer.active());
    EXPECT_EQ(Committed(), std::vector<std::string>{"1"});
    // Rolling the middle guard back ends the inner one with it.
    middle.RollBack();
    EXPECT_FALSE(inner.active());
    EXPECT_FALSE(inner.Commit());
    EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{ended});
    EXPECT_TRUE(outer.Commit());
  }
  EXPECT_EQ(Committed(), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
}

TEST_F(TransactionTest, AFailedRollbackToTheSavepointIsReported) {
  // A COMMIT sent past the guards ends the transaction and its savepoints,
  // so the inner guard's rollback fails (1305: no such savepoint).
  std::optional<ErrorRecord> raised = RunGuarded([&] {
    Transaction outer(*srv_);
    {
      Transaction inner(*srv_);
      ASSERT_TRUE(srv_->SqlQuery("COMMIT"));
    }
  });
  ASSERT_TRUE(raised.has_value());
  EXPECT_EQ(raised->subCode, 1305);
  // Leaving by another exception, the report goes to the handler and the
  // exception that left the scope goes on.
  EXPECT_THROW(RunGuarded([&] {
                 Transaction outer(*srv_);
                 Transaction inner(*srv_);
                 ASSERT_TRUE(srv_->SqlQuery("COMMIT"));
                 throw std::runtime_error("left");
               }),
               std::runtime_error);
}

TEST_F(TransactionTest, ACommitThatLosesTheConnectionIsReported) {
  ASSERT_TRUE(srv_->lReConnect);
  std::string id;
  {
    auto q = srv_->Query("SELECT CONNECTION_ID()");
    id = q->FieldGet(Value(1)).number().plain();
    q->End();
  }
  {
    Transaction transaction(*srv_);
    Exec("INSERT INTO t VALUES (1)");
    auto killer = Connect();
    ASSERT_TRUE(killer->SqlQuery("KILL " + id));
    killer->End();
    EXPECT_FALSE(transaction.Commit());
    const std::vector<ErrorRecord> errors = TakeErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].subsystem, "MYSQL");
    EXPECT_TRUE(IsConnectionLost(errors[0].subCode)) << errors[0].subCode;
  }
  EXPECT_EQ(Committed(), std::vector<std::string>{});
  // The statement after it meets the dropped connection: it reports the
  // loss and reopens the connection, and the one after it runs.
  EXPECT_FALSE(srv_->SqlQuery("SELECT 1"));
  const std::vector<ErrorRecord> next = TakeErrors();
  ASSERT_EQ(next.size(), 1u);
  EXPECT_TRUE(IsConnectionLost(next[0].subCode)) << next[0].subCode;
  EXPECT_TRUE(srv_->SqlQuery("SELECT 1"));
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
}

}  // namespace
}  // namespace quellar::test

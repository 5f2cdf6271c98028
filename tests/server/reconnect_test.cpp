// Dropped connections for real: a second connection KILLs the test's one.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "quellar/client/errors.h"
#include "quellar/query/query.h"
#include "tests/server/server_fixture.h"

namespace quellar::test {
namespace {

// Cuts the test's connection on the server side and checks how the server object reports the loss
// and recovers from it. DropConnection reads the connection's id over that very connection and
// kills it from a second one, so the object learns of it only at its next call. With lReConnect
// on, that call reports the loss, or in Ping's case just reopens, and the next statement runs
// again. The last test kills the connection from a progress callback instead, in the middle of a
// run of statements.
class ReconnectTest : public ServerFixture {
 protected:
  void DropConnection() {
    auto q = srv_->Query("SELECT CONNECTION_ID()");
    std::string id = q->FieldGet(Value(1)).number().plain();
    q->End();
    auto killer = Connect();
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(killer->SqlQuery("KILL " + id));
    killer->End();
  }
};

TEST_F(ReconnectTest, ADroppedConnectionIsReportedOnceAndReopened) {
  // Each operation meets a connection dropped just before it: it has not
  // done its work, so it says so once (MultiQuery by its own code, naming
  // the statement it stopped at), and the one after it runs on the reopened
  // connection in the same database.
  struct Case {
    const char* name;
    // Held as a function so that it runs after DropConnection and not while the table is built.
    std::function<bool()> operation;
    int internal;  // 0: the client's lost connection
  };
  const Case cases[] = {
      {"SqlQuery", [&] { return srv_->SqlQuery("SELECT 1"); }, 0},
      {"Execute", [&] { return srv_->Execute("DO 1"); }, 0},
      {"MultiQuery without a transaction",
       [&] {
         return srv_->MultiQuery(Value::NewArray({Value("DO 1"), Value("DO 2")}), Value(false));
       },
       kErrMultiQueryFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DropConnection();
    EXPECT_FALSE(c.operation());
    const std::vector<ErrorRecord> errors = TakeErrors();
    ASSERT_EQ(errors.size(), 1u);
    if (c.internal != 0) {
      EXPECT_EQ(errors[0], Internal(c.internal, "DO 1"));
    } else {
      EXPECT_EQ(errors[0].subsystem, "MYSQL");
      EXPECT_TRUE(IsConnectionLost(errors[0].subCode)) << ErrorMessageText(errors[0]);
      // A lone blank would be an empty message followed by the blank that ends a description.
      EXPECT_NE(errors[0].description, " ") << "the dropped connection's message";
    }
    EXPECT_TRUE(srv_->SqlQuery("SELECT 1"));
    EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
    EXPECT_EQ(srv_->cDBName, Database());
  }
}

TEST_F(ReconnectTest, APingAfterADropReopensTheConnectionAndAnswersTrue) {
  DropConnection();
  EXPECT_TRUE(srv_->Ping());
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
  EXPECT_TRUE(srv_->SqlQuery("SELECT 1"));
  // With reopening switched off, the same drop makes Ping fail and leaves one record.
  srv_->lReConnect = false;
  DropConnection();
  EXPECT_FALSE(srv_->Ping());
  const std::vector<ErrorRecord> errors = TakeErrors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(IsConnectionLost(errors[0].subCode)) << ErrorMessageText(errors[0]);
}

TEST_F(ReconnectTest, DropInsideATransactionIsReported) {
  ASSERT_TRUE(srv_->BeginTransaction());
  DropConnection();
  EXPECT_FALSE(srv_->SqlQuery("SELECT 1"));
  ASSERT_EQ(errors_.records().size(), 1u);
  EXPECT_EQ(errors_.records()[0].subsystem, "MYSQL");
  EXPECT_TRUE(IsConnectionLost(errors_.records()[0].subCode)) << errors_.records()[0].subCode;
}

TEST_F(ReconnectTest, DropDuringMultiQueryRollsBackAndReports9025) {
  ASSERT_TRUE(srv_->SqlQuery("CREATE TABLE t (id INT) ENGINE=InnoDB"));
  std::shared_ptr<TQuellarSrv> killer = Connect();
  // Read before the run starts, because the callback needs it while srv_ is busy with the
  // statements.
  std::string id;
  {
    auto q = srv_->Query("SELECT CONNECTION_ID()");
    id = q->FieldGet(Value(1)).number().plain();
    q->End();
  }
  // The callback gets the number of the statement just done. At 1 the first INSERT has run inside
  // the transaction, so the kill falls between the two and the second INSERT is the one reported.
  Value kill = Value::NewCallback([&](Args& a) {
    if (Arg(a, 0).asInt() == 1) killer->SqlQuery("KILL " + id);
    return Value();
  });
  Value list = Value::NewArray({Value("INSERT INTO t VALUES (1)"), Value("INSERT INTO t VALUES (2)")});
  EXPECT_FALSE(srv_->MultiQuery(list, Value(), kill));
  ASSERT_FALSE(errors_.records().empty());
  EXPECT_EQ(errors_.records().back(), Internal(kErrMultiQueryFailed, "INSERT INTO t VALUES (2)"));
  // The killer was connected without a database. It also does the counting, and finds 0 rows
  // because the server rolls back an open transaction when its connection dies.
  killer->SelectDB(Value(Database()));
  auto q = killer->Query("SELECT COUNT(*) FROM t");
  EXPECT_EQ(q->FieldGet(Value(1)).asInt(), 0);
  q->End();
  killer->End();
}

}  // namespace
}  // namespace quellar::test

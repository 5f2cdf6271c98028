// Dropped connections for real: a second connection KILLs the test's one.
#include <gtest/gtest.h>

#include "client/errors.h"
#include "query/query.h"
#include "tests/server/server_fixture.h"

namespace quellar::test {
namespace {

class ReconnectTest : public ServerFixture {
 protected:
  // Asks the connection for its own id, then kills that id from a second connection. srv_ runs
  // nothing in between, so it meets the drop at the next statement the test sends.
  void DropConnection() {
    auto q = srv_->Query("SELECT CONNECTION_ID()");
    std::string id = q->FieldGet(Value(1)).number().plain();
    q->End();
    auto killer = Connect();
    ASSERT_TRUE(killer->SqlQuery("KILL " + id));
    killer->End();
  }
};

TEST_F(ReconnectTest, DroppedConnectionIsReopenedWithoutAReport) {
  Value before = srv_->hMysql;
  DropConnection();
  EXPECT_FALSE(srv_->SqlQuery("SELECT 1"));  // the statement that met the drop fails
  EXPECT_TRUE(errors_.records().empty()) << ErrorMessageText(errors_.records()[0]);
  EXPECT_TRUE(srv_->SqlQuery("SELECT 1"));
  EXPECT_TRUE(errors_.records().empty());
  // The object still names the database chosen in SetUp after the reopening.
  EXPECT_EQ(srv_->cDBName, Database());
}

TEST_F(ReconnectTest, DropInsideATransactionIsReported) {
  // The open transaction changes the outcome: its work is lost with the connection, so the drop is
  // reported instead of being passed over as in the case above.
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
  std::string id;
  {
    // Read before the run, because asking inside the callback would put another query on this
    // connection in the middle of MultiQuery.
    auto q = srv_->Query("SELECT CONNECTION_ID()");
    id = q->FieldGet(Value(1)).number().plain();
    q->End();
  }
  Value kill = Value::NewCallback([&](Args& a) {
    // Call 1 comes once the first INSERT has run, so the second one meets the killed connection.
    if (Arg(a, 0).asInt() == 1) killer->SqlQuery("KILL " + id);
    return Value();
  });
  Value list = Value::NewArray({Value("INSERT INTO t VALUES (1)"), Value("INSERT INTO t VALUES (2)")});
  EXPECT_FALSE(srv_->MultiQuery(list, Value(), kill));
  ASSERT_FALSE(errors_.records().empty());
  EXPECT_EQ(errors_.records().back(), Internal(kErrMultiQueryFailed, "INSERT INTO t VALUES (2)"));
  // Connect() names no database, so one is selected before t can be counted. The first row was
  // never committed, hence 0.
  killer->SelectDB(Value(Database()));
  auto q = killer->Query("SELECT COUNT(*) FROM t");
  EXPECT_EQ(q->FieldGet(Value(1)).asInt(), 0);
  q->End();
  killer->End();
}

}  // namespace
}  // namespace quellar::test

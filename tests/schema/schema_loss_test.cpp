// The schema and account operations of several statements, with the
// connection lost part-way: one report, the statements before the loss done
// and none after it, on no connection, and with lReConnect the connection
// reopened for the statement after the operation.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "quellar/client/errors.h"
#include "tests/schema/schema_fixture.h"
#include "tests/support/loss_proxy.h"

namespace quellar::test {
namespace {

class SchemaLossTest : public SchemaFixture {
 protected:
  std::shared_ptr<TQuellarSrv> Victim(bool reConnect) {
    auto srv = TQuellarSrv::New(Value("127.0.0.1"), Value(address_.user), Value(address_.password),
                                Value(proxy_.port()), Value(0), Value(Database()));
    EXPECT_FALSE(srv->lError);
    srv->lReConnect = reConnect;
    return srv;
  }

  /// The engines of the test's tables, in name order.
  std::vector<std::string> Engines() {
    return Column("SELECT ENGINE FROM information_schema.TABLES WHERE TABLE_SCHEMA = " + Literal(Database()) +
                  " ORDER BY TABLE_NAME");
  }

  /// Runs `op` through the proxy with the connection cut before the request
  /// (or the reply) of round trip `k`; checks the one report and that
  /// nothing more was sent, and gives the statements that were.
  std::vector<std::string> RunCut(bool reConnect, int k, LossProxy::Cut where,
                                  const std::function<void(TQuellarSrv&)>& op) {
    auto srv = Victim(reConnect);
    TakeErrors();
    proxy_.Reset();
    proxy_.CutAt(k, where);
    op(*srv);
    EXPECT_TRUE(proxy_.HasCut());
    const std::vector<std::string> sent = proxy_.Statements();
    const std::vector<ErrorRecord> errors = TakeErrors();
    EXPECT_EQ(errors.size(), 1u);
    for (const ErrorRecord& e : errors) EXPECT_TRUE(IsConnectionLost(e.subCode)) << e.subCode;
    EXPECT_EQ(srv->lReConnect, reConnect);
    if (reConnect) {
      EXPECT_TRUE(srv->SqlQuery("DO 1"));
    } else {
      EXPECT_EQ(proxy_.RoundTrips(), k) << "nothing is sent after the loss";
    }
    EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
    srv->End();
    EXPECT_TRUE(proxy_.AwaitIdle());
    return sent;
  }

  LossProxy proxy_;
};

TEST_F(SchemaLossTest, ARunOverTheTablesEndsAtTheLoss) {
  // Round trips: the table list, then one statement for each of t1, t2, t3.
  struct Case {
    const char* name;
    std::function<void(TQuellarSrv&)> op;
    std::vector<std::string> engines;  // after the cut at the statement for t2
    std::string statement;             // the one for t1
  };
  const Case cases[] = {
      {"ChangeEngineAll",
       [](TQuellarSrv& srv) { srv.ChangeEngineAll(Value("InnoDB")); },
       {"InnoDB", "MyISAM", "MyISAM"},
       "ALTER TABLE t1 ENGINE = innodb"},
      {"Compact", [](TQuellarSrv& srv) { srv.Compact(); }, {"MyISAM", "MyISAM", "MyISAM"}, "OPTIMIZE TABLE t1"},
  };
  for (const Case& c : cases) {
    for (const bool reConnect : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (reConnect ? ", reconnecting" : ""));
      for (const char* t : {"t1", "t2", "t3"}) {
        Exec(std::string("DROP TABLE IF EXISTS ") + t);
        Exec(std::string("CREATE TABLE ") + t + " (id INT) ENGINE=MyISAM");
      }
      const std::vector<std::string> sent = RunCut(reConnect, 3, LossProxy::Cut::kBeforeRequest, c.op);
      EXPECT_EQ(sent, (std::vector<std::string>{"SHOW TABLES LIKE '%'", c.statement}));
      EXPECT_EQ(Engines(), c.engines);
    }
  }
}

TEST_F(SchemaLossTest, AGrantWhoseDatabaseCannotBeAskedForIsNotSent) {
  const std::string user = OwnName("u"), target = OwnName("made");
  const auto users = [&] {
    return Cell("SELECT COUNT(*) FROM mysql.user WHERE user = " + Literal(user)) + " " +
           Cell("SELECT COUNT(*) FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = " + Literal(target));
  };
  for (const bool reConnect : {false, true}) {
    for (const auto where : {LossProxy::Cut::kBeforeRequest, LossProxy::Cut::kBeforeReply}) {
      SCOPED_TRACE(std::string(reConnect ? "reconnecting" : "not reconnecting") +
                   (where == LossProxy::Cut::kBeforeReply ? ", before the reply" : ""));
      // The first round trip asks whether the database is there.
      RunCut(reConnect, 1, where, [&](TQuellarSrv& srv) {
        EXPECT_FALSE(srv.AddUser(Value("127.0.0.1"), Value(user), Value("pw-1"), Value(target), Value(true)));
      });
      EXPECT_EQ(users(), "0 0");
    }
  }
  // Not lost, the database is made and the grant given.
  auto srv = Victim(true);
  EXPECT_TRUE(srv->AddUser(Value("127.0.0.1"), Value(user), Value("pw-1"), Value(target), Value(true)));
  srv->End();
  EXPECT_EQ(users(), "1 1");
  Exec("DROP USER " + Literal(user) + "@'127.0.0.1'");
  Exec("DROP DATABASE " + target);
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
}

}  // namespace
}  // namespace quellar::test

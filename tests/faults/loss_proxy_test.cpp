// The loss proxy itself: it relays plain and TLS connections, counts the
// round trips of an operation alike on every clean run, and cuts where it
// is told: before a request reaches the server, before its reply reaches
// the client, or after a number of bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/faults/fault_fixture.h"

namespace quellar::test {
namespace {

using LossProxyTest = FaultFixture;

// The statement mixes a doubled single quote with double quotes, so the comparison also shows that
// the proxy hands the text back with its quoting unchanged.
TEST_F(LossProxyTest, RelaysAConnectionAndSeesItsStatements) {
  auto srv = ConnectThroughProxy();
  ASSERT_FALSE(srv->lError);
  proxy_.Reset();
  ASSERT_TRUE(srv->SqlQuery("SELECT 'a''b', \"c\""));
  EXPECT_EQ(proxy_.Statements(), std::vector<std::string>{"SELECT 'a''b', \"c\""});
  EXPECT_EQ(proxy_.RoundTrips(), 1);
  srv->End();
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
}

TEST_F(LossProxyTest, PassesTlsThroughUntouched) {
  auto srv = ConnectThroughProxy(TlsOptions());
  ASSERT_FALSE(srv->lError);
  proxy_.Reset();
  EXPECT_EQ(Probe(*srv, kOverTlsQuery), "yes");
  // Only a lower limit: the number of round trips the proxy counts inside TLS is not fixed.
  EXPECT_GT(proxy_.RoundTrips(), 0);
  EXPECT_EQ(proxy_.Statements(), std::vector<std::string>{});  // opaque
  srv->End();
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
}

// A clean connect gives the number of round trips; then one connect is made for each trip and each
// place of the cut, so 4 trips mean 8 connects. After a cut that fired, one more connect must
// succeed, which shows that a cut is used up and does not hit the next connection.
TEST_F(LossProxyTest, EveryCutOfAConnectFailsItAndTheNextConnectWorks) {
  for (const bool tls : {false, true}) {
    const Value options = tls ? TlsOptions() : Value();
    // Counted before End: the farewell the client sends awaits no reply.
    proxy_.Reset();
    auto first = ConnectThroughProxy(options);
    const int trips = proxy_.RoundTrips();
    first->End();
    // Waits for the first connection to drain, or its farewell could fall into the counts of the
    // second.
    ASSERT_TRUE(proxy_.AwaitIdle());
    proxy_.Reset();
    auto second = ConnectThroughProxy(options);
    if (!tls) {
      EXPECT_EQ(proxy_.RoundTrips(), trips) << "a plain connect takes the same round trips each time";
    }
    second->End();
    ASSERT_TRUE(proxy_.AwaitIdle());
    ASSERT_GE(trips, 2);
    int cuts = 0;
    for (const auto where : {LossProxy::Cut::kBeforeRequest, LossProxy::Cut::kBeforeReply}) {
      for (int k = 1; k <= trips; ++k) {
        SCOPED_TRACE("tls " + std::to_string(tls) + ", cut at " + std::to_string(k) + " of " + std::to_string(trips) +
                     (where == LossProxy::Cut::kBeforeRequest ? " before the request" : " before the reply"));
        TakeErrors();
        proxy_.CutAt(k, where);
        auto cut = ConnectThroughProxy(options);
        const bool fired = proxy_.HasCut();
        const std::vector<ErrorRecord> errors = TakeErrors();
        cut->End();
        ASSERT_TRUE(proxy_.AwaitIdle());
        if (!tls) {
          EXPECT_TRUE(fired);
        }
        if (!fired) continue;  // a TLS connect may take fewer round trips this time
        ++cuts;
        EXPECT_TRUE(cut->lError);
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors[0].subsystem, "MYSQL");
        auto next = ConnectThroughProxy(options);
        EXPECT_FALSE(next->lError);
        next->End();
        ASSERT_TRUE(proxy_.AwaitIdle());
      }
    }
    // Leaves room for TLS connects that miss the last trip in both places: with 5 trips, 10
    // connects are tried and 8 cuts must fire. For plain connects the check above already asks for
    // all 10.
    EXPECT_GE(cuts, 2 * (trips - 1));
  }
}

TEST_F(LossProxyTest, ACutBeforeTheRequestKeepsItFromTheServerAndOneBeforeTheReplyDoesNot) {
  Exec("CREATE TABLE t (id INT PRIMARY KEY)");
  struct Case {
    LossProxy::Cut where;
    int rows_after;
  };
  // Lost before the request, the INSERT never arrives and the table stays empty; lost before the
  // reply, the row is stored although the client is told of a failure.
  const Case cases[] = {{LossProxy::Cut::kBeforeRequest, 0}, {LossProxy::Cut::kBeforeReply, 1}};
  for (const Case& c : cases) {
    Exec("DELETE FROM t");
    auto srv = ConnectThroughProxy();
    ASSERT_TRUE(srv->SelectDB(Value(Database())));
    srv->lReConnect = false;
    TakeErrors();
    // Trip 1 counts from this call, not from the connect and SelectDB before it, so the cut meets
    // the INSERT.
    proxy_.CutAt(1, c.where);
    EXPECT_FALSE(srv->SqlQuery("INSERT INTO t VALUES (1)"));
    EXPECT_TRUE(proxy_.HasCut());
    const std::vector<ErrorRecord> errors = TakeErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(ReportsLoss(errors[0])) << errors[0].subCode;
    srv->End();
    EXPECT_EQ(Probe(*srv_, "SELECT COUNT(*) FROM t"), std::to_string(c.rows_after));
  }
}

TEST_F(LossProxyTest, ACutAfterBytesEndsAResultPartWay) {
  auto srv = ConnectThroughProxy();
  ASSERT_TRUE(srv->SelectDB(Value(Database())));
  const std::string sql = "SELECT seq, REPEAT('x', 200) FROM seq_1_to_5000";
  proxy_.Reset();
  auto whole = srv->Query(sql);
  EXPECT_EQ(whole->LastRec(), 5000);
  whole->End();
  const std::int64_t bytes = proxy_.Bytes();
  // 5000 rows of 200 bytes are over 1,000,000 bytes, so half the count falls amid the rows, long
  // after the request and the start of the result.
  ASSERT_GT(bytes, 5000 * 200);
  TakeErrors();
  srv->lReConnect = false;
  proxy_.CutAfterBytes(bytes / 2);
  auto cut = srv->Query(sql);
  EXPECT_TRUE(proxy_.HasCut());
  const std::vector<ErrorRecord> errors = TakeErrors();
  ASSERT_FALSE(errors.empty());
  EXPECT_TRUE(ReportsLoss(errors[0])) << errors[0].subCode;
  cut->End();
  srv->End();
}

}  // namespace
}  // namespace quellar::test

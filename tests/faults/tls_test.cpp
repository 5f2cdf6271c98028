// TLS when asked, or no connection: a server whose greeting offers no TLS
// (the proxy clears the offer, as a server without TLS or someone on the
// way would) is refused at New and at every reconnection, before any
// statement; a reconnection keeps TLS.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "tests/faults/fault_fixture.h"

namespace quellar::test {
namespace {

class TlsTest : public FaultFixture {
 protected:
  /// "yes" when the connection runs over TLS.
  static std::string OverTls(TQuellarSrv& srv) {
    auto query = srv.Query(kOverTlsQuery);
    const std::string cell = query->FieldGet(Value(1)).str();
    query->End();
    return cell.substr(0, cell.find_last_not_of(' ') + 1);
  }

  static ErrorRecord TlsRefused() {
    ErrorRecord rec;
    rec.subsystem = "MYSQL";
    rec.subCode = static_cast<int>(kClientTlsMissing);
    rec.description = "Connection without TLS refused: the server did not take TLS ";
    return rec;
  }
};

TEST_F(TlsTest, TlsAskedOfAServerThatOffersNoneIsRefused) {
  // With tls_verify the client library refuses by itself; the others it
  // would take in plain text.
  struct Case {
    const char* name;
    Value options;
    int code;
  };
  const Case cases[] = {
      {"tls", Options({{"tls", Value(true)}}), kClientTlsMissing},
      {"tls_ca", Options({{"tls_ca", TlsFile("ca.pem")}}), kClientTlsMissing},
      {"tls_cert and tls_key", Options({{"tls_cert", TlsFile("client.pem")}, {"tls_key", TlsFile("client.key")}}),
       kClientTlsMissing},
      {"tls_verify", Options({{"tls_ca", TlsFile("ca.pem")}, {"tls_verify", Value(true)}}), kClientTlsError},
  };
  proxy_.OfferNoTls(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    proxy_.Reset();
    auto srv = ConnectThroughProxy(c.options);
    EXPECT_TRUE(srv->lError);
    EXPECT_EQ(srv->hMysql.asInt(), 0);
    const std::vector<ErrorRecord> errors = TakeErrors();
    ASSERT_EQ(errors.size(), 1u);
    if (c.code == kClientTlsMissing) {
      EXPECT_EQ(errors[0], TlsRefused());
    } else {
      EXPECT_EQ(errors[0].subCode, c.code);
      EXPECT_NE(errors[0].description.find("SSL is required"), std::string::npos) << errors[0].description;
    }
    EXPECT_EQ(proxy_.Statements(), std::vector<std::string>{});
    EXPECT_FALSE(srv->SqlQuery("SELECT 1"));
    TakeErrors();
  }
  // Without TLS asked the same server is fine.
  auto plain = ConnectThroughProxy();
  EXPECT_FALSE(plain->lError);
  EXPECT_EQ(OverTls(*plain), "no");
  plain->End();
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
}

TEST_F(TlsTest, AReconnectionKeepsTlsOrIsRefused) {
  auto srv = ConnectThroughProxy(TlsOptions());
  ASSERT_FALSE(srv->lError);
  ASSERT_TRUE(srv->SelectDB(Value(Database())));
  ASSERT_EQ(OverTls(*srv), "yes");

  // Lost and reopened: the statement that met the loss reports it, in the
  // TLS form; the reopened connection runs over TLS in the same database.
  proxy_.CutNow();
  EXPECT_FALSE(srv->SqlQuery("SELECT 1"));
  std::vector<ErrorRecord> errors = TakeErrors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(ReportsLoss(errors[0])) << ErrorMessageText(errors[0]);
  EXPECT_EQ(OverTls(*srv), "yes");
  EXPECT_EQ(Probe(*srv, "SELECT DATABASE()"), Database());

  // Lost again, and the server now offers no TLS: the reconnection is
  // refused and said so, beside the loss; nothing is sent in plain text.
  proxy_.OfferNoTls(true);
  proxy_.CutNow();
  proxy_.Reset();
  EXPECT_FALSE(srv->SqlQuery("SELECT 1"));
  errors = TakeErrors();
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].subCode, TlsRefused().subCode);
  EXPECT_EQ(errors[0].description, TlsRefused().description);
  EXPECT_TRUE(ReportsLoss(errors[1])) << ErrorMessageText(errors[1]);
  EXPECT_FALSE(srv->SqlQuery("SELECT 2"));
  EXPECT_EQ(TakeErrors().size(), 1u);
  EXPECT_EQ(proxy_.Statements(), std::vector<std::string>{});
}

}  // namespace
}  // namespace quellar::test

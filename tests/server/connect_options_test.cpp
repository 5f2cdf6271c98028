// The server object's connection options: character set, Unix socket, TLS
// with the test server's own certificates, timeouts; kept by ReConnect, and
// refused when the client layer does not take them.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "quellar/client/errors.h"
#include "tests/server/server_fixture.h"

namespace quellar::test {
namespace {

// Opens server objects with a hash of connection options and checks what became of them by asking
// the server, by the error recorded or by the time taken. The fixture's own connection, made
// without options, prepares and drops the accounts, while the connections under test are objects
// of their own. Failures land in the fixture's error handler, and TakeErrors empties it, so a
// round of a loop that calls it sees just its own records. The timeout tests measure real seconds
// and therefore allow a margin on both sides.
constexpr int kLostConnection = 2013;  // the client library's CR_SERVER_LOST
constexpr int kTlsFailed = 2026;       // CR_SSL_CONNECTION_ERROR

// Adds to the fixture two ways to connect with options and a list of the accounts a test has
// created, which have to be dropped because they belong to the server and not to the test's
// database.
class ConnectOptionsTest : public ServerFixture {
 protected:
  // No database is selected and the error callback is nil, so a failure reaches the recording
  // handler and can be read with TakeErrors.
  std::shared_ptr<TQuellarSrv> ConnectWith(const Value& options, const Value& host, const Value& user,
                                           const Value& password) {
    return TQuellarSrv::New(host, user, password, Value(address_.port), Value(0), Value(""), Value(), options);
  }
  std::shared_ptr<TQuellarSrv> ConnectWith(const Value& options) {
    return ConnectWith(options, Value(address_.host), Value(address_.user), Value(address_.password));
  }

  /// The first cell of a one-row query, trimmed.
  static std::string Probe(TQuellarSrv& srv, const std::string& sql) {
    auto query = srv.Query(sql);
    const std::string cell = query->FieldGet(Value(1)).str();
    query->End();
    // For "yes  " the last character that is no blank is at 2, so 3 characters are kept. For a
    // cell that is blank throughout, npos + 1 wraps to 0 and the answer is empty.
    return cell.substr(0, cell.find_last_not_of(' ') + 1);
  }

  /// An account of this test's own that the server lets in only over TLS
  /// (`require` "SSL") or only with a client certificate ("X509").
  std::string AccountRequiring(const std::string& require) {
    // The name depends on the running test alone, so a second call in the same test yields the
    // same account: the drop below removes the one from the round before, and the new one starts
    // with its own requirement.
    const std::string user = OwnName("u");
    Exec("DROP USER IF EXISTS '" + user + "'@'%'");
    Exec("CREATE USER '" + user + "'@'%' IDENTIFIED BY 'pw' REQUIRE " + require);
    // A test that calls this several times lists the same name several times; IF EXISTS in
    // TearDown makes the repeated drops harmless.
    accounts_.push_back(user);
    return user;
  }

  void TearDown() override {
    // Runs before the base TearDown, which ends srv_.
    for (const std::string& user : accounts_) srv_->SqlQuery("DROP USER IF EXISTS '" + user + "'@'%'");
    ServerFixture::TearDown();
  }

 private:
  std::vector<std::string> accounts_;
};

TEST_F(ConnectOptionsTest, EachOptionReachesTheConnection) {
  struct Case {
    const char* name;
    Value options;
    Value host;
    const char* probe;
    const char* expected;
  };
  const Value host(address_.host);
  const Case cases[] = {
      {"character set", Options({{"charset", Value("latin1")}}), host,
       "SELECT CONCAT_WS(' ', @@character_set_client, @@character_set_connection, @@character_set_results)",
       "latin1 latin1 latin1"},
      {"key case", Options({{"CharSet", Value("cp1251")}}), host, "SELECT @@character_set_client", "cp1251"},
      {"socket", Options({{"socket", Value(address_.socket)}}), Value("localhost"), "SELECT CURRENT_USER()",
       "root@localhost"},
      {"tls with the server's CA", Options({{"tls_ca", TlsFile("ca.pem")}, {"tls_verify", Value(true)}}), host,
       kOverTlsQuery, "yes"},
      {"tls alone", Options({{"tls", Value(true)}}), host, kOverTlsQuery, "yes"},
      {"plain", Value(), host, kOverTlsQuery, "no"},
      {"timeouts", Options({{"connect_timeout", Value(5)}, {"read_timeout", Value(30)}, {"write_timeout", Value(30)}}),
       host, "SELECT 'connected'", "connected"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto srv = ConnectWith(c.options, c.host, Value(address_.user), Value(address_.password));
    ASSERT_FALSE(srv->lError);
    // The object keeps the options as they were given, with the key's case as written, and nil
    // when there were none.
    EXPECT_TRUE(srv->hOptions.exactEquals(c.options));
    // The session itself is asked, so an option that is accepted but never applied to the
    // connection fails here.
    EXPECT_EQ(Probe(*srv, c.probe), c.expected);
    srv->End();
  }
  EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(ConnectOptionsTest, ReConnectKeepsTheOptions) {
  auto srv = ConnectWith(Options({{"charset", Value("latin1")}, {"tls", Value(true)}}));
  ASSERT_FALSE(srv->lError);
  // ReConnect takes no arguments, so the character set and TLS of the new connection can come only
  // from what the object has kept.
  srv->ReConnect();
  EXPECT_EQ(Probe(*srv, "SELECT @@character_set_client"), "latin1");
  EXPECT_EQ(Probe(*srv, kOverTlsQuery), "yes");
  srv->End();
  EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(ConnectOptionsTest, AccountsThatRequireTlsGetInOnlyWithIt) {
  struct Case {
    const char* name;
    const char* require;
    Value options;
    bool admitted;
  };
  const Case cases[] = {
      {"SSL account, plain connection", "SSL", Value(), false},
      {"SSL account, tls", "SSL", Options({{"tls", Value(true)}}), true},
      {"X509 account, no client certificate", "X509", Options({{"tls_ca", TlsFile("ca.pem")}}), false},
      {"X509 account, client certificate", "X509",
       Options({{"tls_ca", TlsFile("ca.pem")},
                {"tls_cert", TlsFile("client.pem")},
                {"tls_key", TlsFile("client.key")},
                {"tls_verify", Value(true)}}),
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The account is made anew in each round, since two rounds share each requirement and all four
    // share one name.
    const std::string user = AccountRequiring(c.require);
    auto srv = ConnectWith(c.options, Value(address_.host), Value(user), Value("pw"));
    EXPECT_EQ(srv->lError, !c.admitted);
    const std::vector<ErrorRecord> errors = TakeErrors();
    if (c.admitted) {
      EXPECT_TRUE(errors.empty());
      // CURRENT_USER() names the account the server matched, which was created for the host '%',
      // not the host the client came from.
      EXPECT_EQ(Probe(*srv, "SELECT CURRENT_USER()"), user + "@%");
    } else {
      ASSERT_EQ(errors.size(), 1u);
      // 1045 is the server's access-denied error, the same one a wrong password gives; the
      // password here is right, so the missing TLS or certificate is what is refused.
      EXPECT_EQ(errors[0].subCode, 1045);
    }
    srv->End();
  }
}

TEST_F(ConnectOptionsTest, AServerCertificateOfAnotherCaDoesNotVerify) {
  // Differs from the case "tls with the server's CA" above in the CA file alone, so it is the
  // verification that fails and not TLS as such.
  auto srv = ConnectWith(Options({{"tls_ca", TlsFile("other-ca.pem")}, {"tls_verify", Value(true)}}));
  EXPECT_TRUE(srv->lError);
  EXPECT_EQ(srv->hMysql.asInt(), 0);
  const std::vector<ErrorRecord> errors = TakeErrors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].subsystem, "MYSQL");
  EXPECT_EQ(errors[0].subCode, kTlsFailed);
}

TEST_F(ConnectOptionsTest, OptionsTheClientLayerDoesNotTakeFailTheConnection) {
  struct Case {
    Value options;
    const char* named;
  };
  // In turn: an unknown key, a text for a number, a negative number, a fraction, a text for a
  // logical, a logical for a text, and an array in place of the hash. In the second case the valid
  // charset does not save the connection, and the error names the option at fault. The array has
  // no key to name, so the message says "options".
  const Case cases[] = {
      {Options({{"tls_verfy", Value(true)}}), "tls_verfy"},
      {Options({{"charset", Value("latin1")}, {"connect_timeout", Value("5")}}), "connect_timeout"},
      {Options({{"read_timeout", Value(-1)}}), "read_timeout"},
      {Options({{"read_timeout", Value::Real(1.5, 1)}}), "read_timeout"},
      {Options({{"tls", Value("yes")}}), "tls"},
      {Options({{"socket", Value(true)}}), "socket"},
      {Value::NewArray(), "options"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    auto srv = ConnectWith(c.options);
    EXPECT_TRUE(srv->lError);
    EXPECT_EQ(srv->hMysql.asInt(), 0);
    const std::vector<ErrorRecord> errors = TakeErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].subsystem, "MYSQL");
    EXPECT_EQ(errors[0].subCode, static_cast<int>(kClientBadOption));
    // The message ends in a blank after the name, as in "another kind: tls ", so the expected text
    // needs it too.
    EXPECT_EQ(errors[0].description, std::string("Connection option not known or of another kind: ") + c.named + " ");
  }
}

TEST_F(ConnectOptionsTest, ASilentServerFailsWithinTheConnectTimeout) {
  // A socket that listens but never answers: the connection is made by the
  // kernel, the server's greeting never comes.
  const int silent = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(silent, 0);
  // The port stays 0, which lets the kernel pick a free one; tests running side by side then do
  // not compete for a fixed port.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(silent, 4), 0);
  socklen_t length = sizeof address;
  // Reads back the port the kernel chose. It is in network byte order, hence the ntohs where it is
  // passed on.
  ASSERT_EQ(getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length), 0);

  const auto began = std::chrono::steady_clock::now();
  auto srv = TQuellarSrv::New(Value("127.0.0.1"), Value(address_.user), Value(address_.password),
                              Value(ntohs(address.sin_port)), Value(0), Value(""), Value(),
                              Options({{"connect_timeout", Value(1)}}));
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  // Closed only after New has returned: without a listening socket the client would be refused at
  // once instead of being left to wait.
  close(silent);
  EXPECT_TRUE(srv->lError);
  // The lower bound rules out a connection refused straight away, the upper one a client that
  // ignores the timeout of 1 second.
  EXPECT_GE(seconds, 0.9);
  EXPECT_LT(seconds, 3.0);
  const std::vector<ErrorRecord> errors = TakeErrors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].subCode, kLostConnection);
}

TEST_F(ConnectOptionsTest, AStatementLongerThanTheReadTimeoutIsCutOff) {
  // Reported as a lost connection in about the timeout, whether or not the
  // connection is then reopened; a reopened one keeps the option.
  for (const bool reconnect : {false, true}) {
    SCOPED_TRACE(reconnect ? "reconnecting" : "not reconnecting");
    auto srv = ConnectWith(Options({{"read_timeout", Value(1)}}));
    ASSERT_FALSE(srv->lError);
    srv->lReConnect = reconnect;
    // With reconnecting on, the second round runs on the reopened connection and is cut off after
    // about a second again, which shows that the timeout was kept. With it off there is no
    // connection left for a second round.
    for (int round = 0; round < (reconnect ? 2 : 1); ++round) {
      const auto began = std::chrono::steady_clock::now();
      // The sleep is far longer than the upper bound of 2.5 seconds, so returning in time can only
      // mean that the read was cut off.
      EXPECT_FALSE(srv->SqlQuery("DO SLEEP(5)"));
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
      EXPECT_GE(seconds, 0.9);
      EXPECT_LT(seconds, 2.5);
      const std::vector<ErrorRecord> errors = TakeErrors();
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_EQ(errors[0].subCode, kLostConnection);
    }
    srv->End();
  }
}

}  // namespace
}  // namespace quellar::test

// Opening connections: the settings that reach the library, refused and
// unreachable servers, the default port, and what a closed handle answers.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <thread>

#include "tests/client/client_fixture.h"

namespace quellar::test {
namespace {

using Connections = ClientTest;

constexpr int kAccessDenied = 1045;  // the server's ER_ACCESS_DENIED_ERROR
constexpr int kUnknownDatabase = 1049;
constexpr int kMultiStatements = 1 << 16;  // the library's CLIENT_MULTI_STATEMENTS bit

// The cell is copied into a string before the result is freed. The result is stored directly, not
// through the fixture's Store, so it has to be freed here. A failed statement gives "<failed>",
// which no comparison in the tests expects.
std::string FirstCell(const Value& h, const std::string& sql) {
  if (!ClientTest::Exec(h, sql)) return "<failed>";
  const Value res = MYSQLSTORERESULT(h);
  const std::string cell = MYSQLFETCHROW(res).at(1).text();
  MYSQLFREERESULT(res);
  return cell;
}

TEST_F(Connections, RefusedLoginsStillGiveAHandleWithTheServersError) {
  struct Case {
    const char* name;
    Value password;
    Value db;
    int errorNumber;
  };
  const Case cases[] = {
      {"wrong password", Value(server_.password + "-wrong"), Value(), kAccessDenied},
      {"no password", Value(), Value(), kAccessDenied},
      {"unknown database", Value(server_.password), Value("quellar_client_no_such_db"), kUnknownDatabase},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Value h = Connect(c.password, Value(server_.port), c.db);
    // A refused login still yields a positive handle, so the handle alone does not tell success
    // from failure; the caller has to ask MYSQLGETERRNO.
    EXPECT_GT(h.asInt(), 0);
    EXPECT_EQ(MYSQLGETERRNO(h).asInt(), c.errorNumber);
    EXPECT_FALSE(MYSQLERROR(h).text().empty());
    EXPECT_NE(MYSQLPING(h).asInt(), 0);
    EXPECT_GT(MYSQLQUERY(h, Value("SELECT 1"), Value(8)).asInt(), 0);
    MYSQLCLOSE(h);
    // Closing discards the login error: a handle that answered 1045 or 1049 until now reports the
    // missing connection instead.
    EXPECT_EQ(MYSQLGETERRNO(h).asInt(), static_cast<int>(kClientNoConnection));
  }
}

TEST_F(Connections, SettingsReachTheServer) {
  const Value withDb = Connect(Value(server_.password), Value(server_.port), Value(database()));
  ASSERT_EQ(MYSQLGETERRNO(withDb).asInt(), 0) << MYSQLERROR(withDb).text();
  EXPECT_EQ(MYSQLERROR(withDb).text(), "");
  EXPECT_EQ(FirstCell(withDb, "SELECT DATABASE()"), database());
  EXPECT_EQ(MYSQLPING(withDb).asInt(), 0);
  MYSQLCLOSE(withDb);

  // The flags are the library's own bits, passed unchanged.
  const std::string two = "SELECT 1; SELECT 2";
  // With flags 0 the server takes the text as one statement and refuses it at the second SELECT,
  // so the query status is above 0.
  const Value plain =
      MYSQLCONNECT(Value(server_.host), Value(server_.user), Value(server_.password), Value(server_.port), Value(0));
  EXPECT_GT(MYSQLQUERY(plain, Value(two), Value(static_cast<int>(two.size()))).asInt(), 0);
  // The same text passes once bit 16 (65536) is set. Status 0 speaks for the first SELECT; neither
  // result is fetched, which is fine because the connection is closed right after.
  const Value multi = MYSQLCONNECT(Value(server_.host), Value(server_.user), Value(server_.password),
                                   Value(server_.port), Value(kMultiStatements));
  EXPECT_EQ(MYSQLQUERY(multi, Value(two), Value(static_cast<int>(two.size()))).asInt(), 0) << MYSQLERROR(multi).text();
  MYSQLCLOSE(plain);
  MYSQLCLOSE(multi);
}

// A port on which nobody listens: bound, then released.
int UnusedPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port is still 0 from the initialiser, which asks the kernel to choose a free one.
  // getsockname then reads the choice back, in network byte order.
  bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t size = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &size);
  close(fd);
  return ntohs(addr.sin_port);
}

TEST_F(Connections, UnreachableServer) {
  const Value h = Connect(Value(server_.password), Value(UnusedPort()));
  EXPECT_GT(h.asInt(), 0);
  const int number = static_cast<int>(MYSQLGETERRNO(h).asInt());
  // The client library has two numbers for a connection that could not be made, 2002 for a local
  // socket and 2003 for a TCP host, and the test takes either.
  EXPECT_TRUE(number == 2002 || number == 2003) << number << " " << MYSQLERROR(h).text();
  MYSQLCLOSE(h);
}

// A port that is no number means 3306. A listener of our own on 3306 sees
// the attempt arrive and hangs up; when 3306 is taken, a server is there, and
// the attempt must reach it rather than fail to connect at all.
TEST_F(Connections, PortNilMeans3306) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  const int on = 1;
  // Without this option, connections of an earlier run that still linger on 3306 could make the
  // bind fail although nobody listens.
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(3306);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    // Kept at once, because close may overwrite errno.
    const int why = errno;
    close(fd);
    // Only EADDRINUSE says that somebody holds the port. Any other reason, such as a missing
    // permission, proves nothing about the default, so the test is skipped.
    if (why != EADDRINUSE) GTEST_SKIP() << "cannot listen on 127.0.0.1:3306 (errno " << why << ")";
    const Value h = MYSQLCONNECT(Value("127.0.0.1"), Value(server_.user), Value(server_.password), Value());
    const int number = static_cast<int>(MYSQLGETERRNO(h).asInt());
    // Whoever holds 3306 need not know this user, so a refusal such as 1045 passes too: it shows
    // that the attempt got there.
    EXPECT_TRUE(number != 2002 && number != 2003) << MYSQLERROR(h).text();
    MYSQLCLOSE(h);
    return;
  }
  // Listening starts before the thread and before the connect, so the kernel queues an attempt
  // that arrives before the thread reaches poll.
  ASSERT_EQ(listen(fd, 1), 0);
  std::atomic<bool> arrived = false;
  std::thread listener([&] {
    pollfd p{fd, POLLIN, 0};
    // The limit of ten seconds lets the thread end when nobody connects. Then join returns and
    // arrived stays false, so the test fails and does not hang.
    if (poll(&p, 1, 10000) == 1) {
      const int client = accept(fd, nullptr, nullptr);
      arrived = client >= 0;
      // Hanging up ends the client's wait for a server greeting, so MYSQLCONNECT returns with an
      // error.
      if (client >= 0) close(client);
    }
  });
  const Value h = MYSQLCONNECT(Value("127.0.0.1"), Value(server_.user), Value(server_.password), Value());
  // The thread uses fd and writes arrived, so it must have ended before the one is closed and the
  // other is read.
  listener.join();
  close(fd);
  EXPECT_TRUE(arrived);
  EXPECT_GT(h.asInt(), 0);
  EXPECT_NE(MYSQLGETERRNO(h).asInt(), 0) << "our listener never answered as a server";
  MYSQLCLOSE(h);
}

TEST_F(Connections, ClosedConnectionAnswersAsNoConnection) {
  const Value h = Connect();
  ASSERT_EQ(MYSQLGETERRNO(h).asInt(), 0);
  MYSQLCLOSE(h);
  EXPECT_EQ(MYSQLGETERRNO(h).asInt(), 2048);
  EXPECT_EQ(MYSQLERROR(h).text(), "No connection (invalid connection handle)");
  // MYSQLQUERY hands back the error number itself, while MYSQLPING below answers a plain 1.
  EXPECT_EQ(MYSQLQUERY(h, Value("SELECT 1"), Value(8)).asInt(), 2048);
  EXPECT_EQ(MYSQLPING(h).asInt(), 1);
  MYSQLCLOSE(h);  // twice: nothing happens
  EXPECT_EQ(MYSQLPING(h_).asInt(), 0) << "other connections are untouched";
}

}  // namespace
}  // namespace quellar::test

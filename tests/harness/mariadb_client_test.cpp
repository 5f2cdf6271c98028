// Proves the throwaway server answers at the address the test script
// exports, and that it checks root's password, so that tests of refused
// logins mean something.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/run_command.h"
#include "tests/support/test_server.h"

namespace quellar::test {
namespace {

TEST(MariadbClient, ReachesTheTestServer) {
  const TestServer server = TestServer::FromEnvironment();
  const std::string tcp = "--protocol=TCP --host=" + ShellQuote(server.host) + " --port=" + std::to_string(server.port);
  const std::string socket = "--protocol=SOCKET --socket=" + ShellQuote(server.socket);

  struct Case {
    const char* name;
    std::string address;
    std::string password;
    bool answers;
  };
  const Case cases[] = {
      {"tcp", tcp, server.password, true},
      {"socket", socket, server.password, true},
      {"tcp, wrong password", tcp, server.password + "-wrong", false},
      {"socket, wrong password", socket, server.password + "-wrong", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CommandResult result =
        RunCommand("MYSQL_PWD=" + ShellQuote(c.password) + " mariadb --no-defaults " + c.address +
                   " --user=" + ShellQuote(server.user) + " --batch --skip-column-names" + " --execute='SELECT 1'");
    if (c.answers) {
      EXPECT_EQ(result.exit_status, 0);
      EXPECT_EQ(result.output, "1\n");
    } else {
      EXPECT_NE(result.exit_status, 0);
      EXPECT_EQ(result.output, "");
    }
  }
}

}  // namespace
}  // namespace quellar::test

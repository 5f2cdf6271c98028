// Reads the throwaway server's address from the environment.
#include "tests/support/test_server.h"

#include <charconv>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

namespace quellar::test {
namespace {

// Starts with a colon because it is the tail of each message thrown below.
constexpr std::string_view kHowToRun =
    ": the tests that need MariaDB get its address from scripts/test-server.sh; "
    "run them through scripts/test.sh (or eval \"$(scripts/test-server.sh start)\" first)";

// Only an unset variable throws; an empty one is returned as it is, and the caller decides whether
// that will do.
std::string Required(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) {
    throw std::runtime_error(std::string(name) + " is not set" + std::string(kHowToRun));
  }
  return value;
}

int PortFrom(const std::string& text) {
  int port = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, port);
  // The whole text has to be the number: "3306x" parses as 3306 but stops before the end, and
  // "70000" parses whole but is out of range. An empty text gives a parse error, so an empty port
  // variable is refused here.
  if (error != std::errc() || stop != end || port < 1 || port > 65535) {
    throw std::runtime_error("QUELLAR_TEST_PORT is not a port number (\"" + text + "\")" + std::string(kHowToRun));
  }
  return port;
}

}  // namespace

TestServer TestServer::FromEnvironment() {
  TestServer server;
  server.host = Required("QUELLAR_TEST_HOST");
  server.port = PortFrom(Required("QUELLAR_TEST_PORT"));
  server.user = Required("QUELLAR_TEST_USER");
  // Present but possibly empty: an empty password is a valid setting.
  server.password = Required("QUELLAR_TEST_PSW");
  server.socket = Required("QUELLAR_TEST_SOCKET");
  return server;
}

}  // namespace quellar::test

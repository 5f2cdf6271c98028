// Address of the throwaway MariaDB server that scripts/test.sh starts and
// passes to the tests in the QUELLAR_TEST_* environment variables.
#pragma once

#include <string>

namespace quellar::test {

struct TestServer {
  std::string host;
  int port = 0;
  std::string user;
  std::string password;
  std::string socket;

  /// Reads the address from QUELLAR_TEST_HOST, _PORT, _USER, _PSW and _SOCKET.
  /// A missing or malformed variable throws, which fails the calling test
  /// (never skips it) with a message saying to run through scripts/test.sh.
  static TestServer FromEnvironment();
};

}  // namespace quellar::test

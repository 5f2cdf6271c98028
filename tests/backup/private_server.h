// A throwaway server of one test's own, for settings that are global to a
// server (other suites run against the shared one at the same time).
#pragma once

#include <string>

#include "tests/support/test_server.h"

namespace quellar::test {

class PrivateServer {
 public:
  /// Starts a server with the test-server script under a state file of its
  /// own; throws when it does not start.
  PrivateServer();
  /// Stops it and removes its files.
  ~PrivateServer();
  PrivateServer(const PrivateServer&) = delete;
  PrivateServer& operator=(const PrivateServer&) = delete;

  const TestServer& address() const { return address_; }

 private:
  std::string state_;
  TestServer address_;
};

}  // namespace quellar::test

// The private server is the shared one's script run with another state file;
// its address comes from the export lines the script prints.
#include "tests/backup/private_server.h"

#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "tests/support/run_command.h"

namespace quellar::test {
namespace {

std::string Script() { return QUELLAR_TEST_SERVER_SCRIPT; }

}  // namespace

PrivateServer::PrivateServer() {
  const char* base = std::getenv("TMPDIR");
  state_ = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/quellar-private-server." +
           std::to_string(::getpid()) + ".state";
  CommandResult started =
      RunCommand("QUELLAR_TEST_STATE=" + ShellQuote(state_) + " bash " + ShellQuote(Script()) + " start");
  if (started.exit_status != 0) throw std::runtime_error("the private test server did not start");
  std::istringstream lines(started.output);
  for (std::string line; std::getline(lines, line);) {
    // export QUELLAR_TEST_PORT=33701 (values are plain words here)
    size_t eq = line.find('=');
    if (line.rfind("export QUELLAR_TEST_", 0) != 0 || eq == std::string::npos) continue;
    std::string key = line.substr(20, eq - 20), value = line.substr(eq + 1);
    if (key == "HOST") address_.host = value;
    if (key == "PORT") address_.port = std::stoi(value);
    if (key == "USER") address_.user = value;
    if (key == "PSW") address_.password = value;
    if (key == "SOCKET") address_.socket = value;
  }
}

PrivateServer::~PrivateServer() {
  RunCommand("QUELLAR_TEST_STATE=" + ShellQuote(state_) + " bash " + ShellQuote(Script()) + " stop 2>/dev/null");
}

}  // namespace quellar::test

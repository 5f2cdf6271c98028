// The embedded server: started once per process, on the first MYSQLEMBEDDED,
// and ended when the process ends. Ending it and starting it again within one
// process is not reliable in the embedded library, and a start that failed
// leaves it unable to start at all (a second try crashes it), so neither is
// ever attempted.
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "quellar/client/connect.h"
#include "quellar/client/detail/args.h"
#include "quellar/client/detail/driver.h"
#include "quellar/client/detail/handles.h"

namespace quellar {

using namespace client::detail;

namespace {

// The server takes its first argument as its program's name.
constexpr const char* kProgramName = "quellar";

enum class State { kNotStarted, kRunning, kFailed, kEnded };

struct EmbeddedServer {
  State state = State::kNotStarted;
  // As the first caller gave them, to compare later calls with.
  std::vector<std::string> options;
  std::vector<std::string> groups;
  // The argument vector and group list stay allocated while the server runs.
  std::vector<std::string> argvTexts;
  std::vector<char*> argv;
  std::vector<char*> groupList;
};

// Never destroyed: the vectors must outlive the server, which ends in an
// exit handler.
EmbeddedServer& Server() {
  static EmbeddedServer* server = new EmbeddedServer;
  return *server;
}

std::vector<std::string> Texts(const Value& list) {
  std::vector<std::string> texts;
  if (const ArrayData* a = list.array()) {
    for (const Value& item : a->items) texts.push_back(item.text());
  }
  return texts;
}

// Connections and results of the embedded server are released while it
// still runs: their memory belongs to the library that is ending.
void EndServer() {
  EmbeddedServer& s = Server();
  if (s.state != State::kRunning) return;
  const Driver& d = *EmbeddedDriver();
  ReleaseAll(d);
  d.mysql_server_end();
  s.state = State::kEnded;
}

// Starts the server on first use; nothing when it runs with these options
// and groups, otherwise the client error code that tells why not.
std::optional<ClientErrorCode> Start(const Driver& d, std::vector<std::string> options,
                                     std::vector<std::string> groups) {
  EmbeddedServer& s = Server();
  switch (s.state) {
    case State::kRunning:
      if (options == s.options && groups == s.groups) return std::nullopt;
      return kClientEmbeddedOtherOptions;
    case State::kFailed:
    case State::kEnded:
      return kClientEmbeddedStartFailed;
    case State::kNotStarted:
      break;
  }
  s.argvTexts = options;
  // Without a program name in front, the server would take the caller's
  // first option (often --datadir) for it and lose it.
  if (!s.argvTexts.empty() && s.argvTexts.front().starts_with("-")) {
    s.argvTexts.insert(s.argvTexts.begin(), kProgramName);
  }
  for (std::string& text : s.argvTexts) s.argv.push_back(text.data());
  s.options = std::move(options);
  s.groups = std::move(groups);
  for (std::string& group : s.groups) s.groupList.push_back(group.data());
  s.groupList.push_back(nullptr);
  if (d.mysql_server_init(static_cast<int>(s.argv.size()), s.argv.data(), s.groupList.data()) != 0) {
    s.state = State::kFailed;
    return kClientEmbeddedStartFailed;
  }
  s.state = State::kRunning;
  std::atexit(EndServer);
  return std::nullopt;
}

}  // namespace

Value MYSQLEMBEDDED(const Value& db, const Value& options, const Value& groups) {
  std::string why;
  const Driver* d = EmbeddedDriver(&why);
  if (d == nullptr) {
    return AddConnection(FailedConnection(kClientLibraryUnavailable, ClientErrorText(kClientLibraryUnavailable) + why));
  }
  if (const std::optional<ClientErrorCode> refused = Start(*d, Texts(options), Texts(groups))) {
    return AddConnection(FailedConnection(*refused, ClientErrorText(*refused)));
  }
  MYSQL* mysql = d->mysql_init(nullptr);
  if (mysql == nullptr) return Value(0);
  MysqlPtr owned(mysql, MysqlCloser{d});
  d->mysql_options(mysql, MYSQL_OPT_USE_EMBEDDED_CONNECTION, nullptr);
  if (d->mysql_real_connect(mysql, nullptr, nullptr, nullptr, TextOrNull(db), 0, nullptr, 0) == nullptr) {
    // An embedded connection object that did not connect is not safe to
    // send statements through: only its error is kept, and it is closed.
    // The library often writes the error to the error output and leaves the
    // object's error empty; the failure must still show.
    if (d->mysql_errno(mysql) == 0) {
      return AddConnection(
          FailedConnection(kClientEmbeddedConnectFailed, ClientErrorText(kClientEmbeddedConnectFailed)));
    }
    return AddConnection(FailedConnection(d->mysql_errno(mysql), d->mysql_error(mysql)));
  }
  return AddConnection(OwnConnection(*d, owned.release()));
}

}  // namespace quellar

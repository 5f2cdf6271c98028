// What the tests of the exporter program share: running it as a user does,
// on a pseudo-terminal read through a model of the screen or with its output
// going to a pipe, in a work folder of its own against a database of the
// test's own, and reading back what it wrote.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_server.h"
#include "tests/support/vt_screen.h"

namespace quellar::test {

namespace fs = std::filesystem;

inline constexpr platform::Size kScreen{24, 80};
// What the terminal shows before the program starts, as written and as the
// terminal passes it on (its line discipline turns LF into CR LF).
inline constexpr std::string_view kEarlierOutput = "earlier output\n";
inline constexpr std::string_view kEarlierReceived = "earlier output\r\n";

inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void WriteFile(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The program (by default the exporter), started in `dir` with `args`; its
// error output goes to `errors`. Runs in the child that RunOnTerminal or
// RunWithPipedOutput made.
inline int ExecProgram(const fs::path& dir, const fs::path& errors, const std::vector<std::string>& args,
                       const char* program = QUELLAR_EXPORT_PROGRAM) {
  if (::chdir(dir.c_str()) != 0) return 126;
  const int fd = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0 || ::dup2(fd, STDERR_FILENO) < 0) return 126;
  ::close(fd);
  std::vector<char*> argv{const_cast<char*>(program)};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  ::execv(program, argv.data());
  return 127;
}

// What one run left: exit status, what the terminal or the pipe got, the
// error output, and on a terminal what the screen showed when keys were typed.
struct RunResult {
  int status = -1;
  std::string output;
  std::string errors;
  std::vector<std::string> screenAtKeys;
};

inline bool ShowsChoices(const std::vector<std::string>& rows) {
  return std::any_of(rows.begin(), rows.end(),
                     [](const std::string& row) { return row.find("[Q]uit") != std::string::npos; });
}

// The text lines inside a message box drawn on `rows` ("| text |"), trimmed.
inline std::vector<std::string> BoxLines(const std::vector<std::string>& rows) {
  std::vector<std::string> lines;
  for (const std::string& row : rows) {
    const size_t left = row.find("| ");
    const size_t right = row.rfind(" |");
    if (left == std::string::npos || right == std::string::npos || right <= left) continue;
    std::string inner = row.substr(left + 2, right - left - 2);
    inner.erase(0, inner.find_first_not_of(' '));
    inner.erase(inner.find_last_not_of(' ') + 1);
    if (!inner.empty()) lines.push_back(inner);
  }
  return lines;
}

// A loopback port that takes connections without ever answering them, to
// tell whether the program tried to connect.
class Listener {
 public:
  Listener() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(fd_, 8) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      ADD_FAILURE() << "no listening socket: " << errno;
    }
    port_ = ntohs(address.sin_port);
  }
  ~Listener() { ::close(fd_); }
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

  int port() const { return port_; }
  /// Whether a connection arrived since the last call.
  bool Contacted() {
    const int connection = ::accept(fd_, nullptr, nullptr);
    if (connection < 0) return false;
    ::close(connection);
    return true;
  }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// A port on which nothing listens.
inline int ClosedPort() {
  const Listener listener;
  return listener.port();
}

// The header's record count, header length and record length.
struct DbfHeader {
  uint32_t records = 0;
  uint16_t headerLength = 0;
  uint16_t recordLength = 0;
};

inline DbfHeader HeaderOf(const std::string& bytes) {
  const auto byte = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(bytes.at(i))); };
  return {byte(4) | byte(5) << 8 | byte(6) << 16 | byte(7) << 24, static_cast<uint16_t>(byte(8) | byte(9) << 8),
          static_cast<uint16_t>(byte(10) | byte(11) << 8)};
}

class Program : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = TestServer::FromEnvironment();
    database_ = "quellar_app_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name());
    database_.resize(std::min<size_t>(database_.size(), 64));
    ASSERT_EQ(SqlIn("", "DROP DATABASE IF EXISTS " + database_ + "; CREATE DATABASE " + database_), "");
  }
  void TearDown() override { SqlIn("", "DROP DATABASE IF EXISTS " + database_); }

  /// Runs statements with the mariadb client, in `database` unless it is
  /// empty, and gives back what they print.
  std::string SqlIn(const std::string& database, const std::string& statements) {
    const CommandResult result =
        RunCommand("MYSQL_PWD=" + ShellQuote(server_.password) + " mariadb --no-defaults --protocol=SOCKET --socket=" +
                   ShellQuote(server_.socket) + " --user=" + ShellQuote(server_.user) +
                   " --batch --skip-column-names --execute=" + ShellQuote(statements) + " " + ShellQuote(database));
    EXPECT_EQ(result.exit_status, 0) << statements;
    return result.output;
  }
  std::string Sql(const std::string& statements) { return SqlIn(database_, statements); }

  /// A table clientes of `rows` rows with an id and a name.
  void MakeClients(int rows) {
    Sql("CREATE TABLE clientes (id INT PRIMARY KEY, name VARCHAR(20))");
    if (rows > 0) {
      Sql("INSERT INTO clientes SELECT seq, CONCAT('client ', seq) FROM seq_1_to_" + std::to_string(rows));
    }
  }

  /// The six settings of a working connection to the test's database.
  std::vector<std::pair<std::string, std::string>> Settings() const {
    return {{"host", server_.host},    {"user", server_.user},
            {"psw", server_.password}, {"port", std::to_string(server_.port)},
            {"dbname", database_},     {"flags", "0"}};
  }

  static std::string SettingsText(const std::vector<std::pair<std::string, std::string>>& settings,
                                  const std::string& section = "mysql") {
    std::string text = section.empty() ? "" : "[" + section + "]\n";
    for (const auto& [key, value] : settings) text += key + "=" + value + "\n";
    return text;
  }

  void WriteSettings(const std::string& text) { WriteFile(work_ / "connect.ini", text); }

  /// The program on a pseudo-terminal, typing `keys` once the screen shows
  /// the choices of a message box. Before it starts, the terminal shows a
  /// line of earlier output.
  RunResult OnTerminal(const std::vector<std::string>& keys = {}, const std::vector<std::string>& args = {},
                       platform::Size size = kScreen) {
    std::vector<std::string> screenAtKeys;
    const auto typist = [&](const std::string& received) {
      if (!screenAtKeys.empty()) return std::vector<std::string>{};
      VtScreen screen(size);
      screen.Feed(received);
      if (!ShowsChoices(screen.Rows())) return std::vector<std::string>{};
      screenAtKeys = screen.Rows();
      return keys;
    };
    const ChildResult child = RunOnTerminal(
        [&] {
          if (::write(STDOUT_FILENO, kEarlierOutput.data(), kEarlierOutput.size()) < 0) return 125;
          return ExecProgram(work_.path(), logs_ / "errors.txt", args, program_);
        },
        size, typist);
    return {child.exit_status, child.terminal, ReadFile(logs_ / "errors.txt"), screenAtKeys};
  }

  /// The program with no terminal at all: standard input is empty, the
  /// output goes to a pipe.
  RunResult Piped() {
    const ChildResult child =
        RunWithPipedOutput([&] { return ExecProgram(work_.path(), logs_ / "errors.txt", {}, program_); });
    return {child.exit_status, child.piped, ReadFile(logs_ / "errors.txt"), {}};
  }

  static VtScreen ScreenOf(const std::string& terminal, platform::Size size = kScreen) {
    VtScreen screen(size);
    screen.Feed(terminal);
    EXPECT_EQ(screen.faults(), std::vector<std::string>{});
    return screen;
  }

  /// What the python3 script prints when given the path of `name` in the
  /// work folder and `arguments`; a script that fails fails the test.
  std::string PythonReads(const std::string& script, const std::string& name,
                          const std::vector<std::string>& arguments = {}) {
    std::vector<std::string> all{(work_ / name).string()};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return PythonOutput(script, all);
  }

  /// The records of a table in the work folder as python3-dbfread reads
  /// them, one line each: the values of `fields` joined by ",".
  std::string DbfRecords(const std::string& fields, const std::string& name = "client.dbf") {
    return PythonReads(
        "import sys, dbfread\n"
        "for record in dbfread.DBF(sys.argv[1], raw=True):\n"
        "    print(','.join(record[f].decode().strip() for f in sys.argv[2].split(',')))\n",
        name, {fields});
  }

  TestServer server_;
  std::string database_;
  TempDir work_;                                  // the program's current directory
  TempDir logs_;                                  // where its error output is kept
  const char* program_ = QUELLAR_EXPORT_PROGRAM;  // the program the runs start
};

inline std::vector<std::string> Blank(std::vector<std::string> rows, int count) {
  rows.resize(static_cast<size_t>(count));
  return rows;
}

}  // namespace quellar::test

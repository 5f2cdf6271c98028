// The exporter program as a user runs it, against the throwaway server: on a
// pseudo-terminal read through a model of the screen, and with its output
// going to a pipe. Settings that are missing, connections that fail, runs
// that succeed, a run that fails half-way, and what the table file then holds.
#include <gtest/gtest.h>

#include <algorithm>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/program_fixture.h"

namespace quellar::test {
namespace {

constexpr const char* kBoundReport = "\nError BASE/1132  Bound error: array access\nCalled from ";

// The keys of section "mysql" in the order the program reads them.
const std::vector<std::string> kKeys = {"host", "user", "psw", "port", "dbname", "flags"};

TEST_F(Program, MissingSettingEndsWithTheReportBeforeAnyConnection) {
  Listener listener;
  std::vector<std::pair<std::string, std::string>> settings = Settings();
  settings[3].second = std::to_string(listener.port());  // a connection would show there

  struct Case {
    std::string name;
    std::optional<std::string> file;  // no file at all when empty
  };
  std::vector<Case> cases = {
      {"no connect.ini", std::nullopt},
      {"empty file", ""},
      {"section named MySQL", SettingsText(settings, "MySQL")},
      {"keys before the header", SettingsText(settings, "") + "[mysql]\n"},
      {"a second header for mysql", SettingsText(settings) + "[mysql]\nhost=elsewhere\n"},
  };
  std::vector<std::pair<std::string, std::string>> capitalised = settings;
  capitalised[0].first = "Host";
  cases.push_back({"key written Host", SettingsText(capitalised)});
  for (size_t missing = 0; missing < kKeys.size(); ++missing) {
    std::vector<std::pair<std::string, std::string>> without = settings;
    without.erase(without.begin() + static_cast<long>(missing));
    cases.push_back({"no " + kKeys[missing] + " key", SettingsText(without)});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(work_ / "connect.ini");
    if (c.file) WriteSettings(*c.file);
    const RunResult run = Piped();
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, "");  // the screen was not cleared
    EXPECT_TRUE(run.errors.starts_with(kBoundReport)) << run.errors;
    EXPECT_NE(run.errors.find("Called from quellar::app::ConnectTo"), std::string::npos) << run.errors;
    EXPECT_FALSE(listener.Contacted());
    EXPECT_FALSE(fs::exists(work_ / "client.dbf"));
  }
}

TEST_F(Program, MissingSettingIsShownInABoxOnATerminal) {
  std::vector<std::pair<std::string, std::string>> settings = Settings();
  settings.pop_back();  // no flags
  WriteSettings(SettingsText(settings));
  const RunResult run = OnTerminal({"q"});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.errors.starts_with(kBoundReport)) << run.errors;
  EXPECT_EQ(BoxLines(run.screenAtKeys),
            (std::vector<std::string>{"Error BASE/1132  Bound error: array access", "[Q]uit"}));
  EXPECT_EQ(ScreenOf(run.output).Row(0), "earlier output");  // not cleared
}

// Settings files as users write them, and what the program makes of them:
// a run, the report of a missing setting, or the silent end of a failed
// connection.
TEST_F(Program, ReadsTheSettingsAsWritten) {
  MakeClients(1);
  // A second account whose password holds a ";" and a blank.
  const std::string user = "quellar_app_settings";
  const std::string password = "a;b c";
  SqlIn("", "DROP USER IF EXISTS " + user + "; CREATE USER " + user + " IDENTIFIED BY '" + password +
                "'; GRANT SELECT ON " + database_ + ".* TO " + user);

  enum Outcome { kRuns, kReport, kRefused };
  const auto lines = [&](const std::vector<std::string>& body, const std::string& end = "\n") {
    std::string text;
    for (const std::string& line : body) text += line + end;
    return text;
  };
  const std::string host = "host=" + server_.host;
  const std::string root = "user=" + server_.user;
  const std::string psw = "psw=" + server_.password;
  const std::string port = "port=" + std::to_string(server_.port);
  const std::string dbname = "dbname=" + database_;
  const std::vector<std::string> usual = {"[mysql]", host, root, psw, port, dbname, "flags=0"};
  std::string lastWithoutEnd = lines(usual);
  lastWithoutEnd.pop_back();

  struct Case {
    const char* name;
    std::string file;
    Outcome outcome;
  };
  const Case cases[] = {
      {"LF line ends", lines(usual), kRuns},
      {"CR LF line ends", lines(usual, "\r\n"), kRuns},
      {"no line end on the last line", lastWithoutEnd, kRuns},
      {"any order, blank lines and comments",
       lines({"; connection of the test", "", "[mysql]", "flags=0", "   ", dbname + "  # the test's own", port, psw,
              "#" + root, root, host}),
       kRuns},
      {"a comment behind the password", lines({"[mysql]", host, root, psw + " # root's", port, dbname, "flags=0"}),
       kRuns},
      {"a password cut at a second =", lines({"[mysql]", host, root, psw + "=ignored", port, dbname, "flags=0"}),
       kRuns},
      {"a semicolon and a blank kept in the password",
       lines({"[mysql]", host, "user=" + user, "psw=" + password, port, dbname, "flags=0"}), kRuns},
      {"a password continued on the next line",
       lines({"[mysql]", host, "user=" + user, "psw=a;b ||", "c", port, dbname, "flags=0"}), kRuns},
      {"blanks around the port number", lines({"[mysql]", host, root, psw, port + "  ", dbname, "flags=0"}), kRuns},
      {"flags that are no number", lines({"[mysql]", host, root, psw, port, dbname, "flags=none"}), kRuns},
      {"a commented-out password first", lines({"[mysql]", host, root, ";psw=wrong", psw, port, dbname, "flags=0"}),
       kRuns},
      {"a later password replaces an earlier one",
       lines({"[mysql]", host, root, "psw=wrong", psw, port, dbname, "flags=0"}), kRuns},
      {"the settings in an included file", "include included.ini\n", kRuns},
      {"a later wrong password", lines({"[mysql]", host, root, psw, port, dbname, "flags=0", "psw=wrong"}), kRefused},
      {"a password in square brackets heads a section of its own",
       lines({"[mysql]", host, root, port, dbname, "flags=0", "psw=[" + server_.password + "]"}), kReport},
  };
  WriteFile(work_ / "included.ini", lines(usual));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(work_ / "client.dbf");
    WriteSettings(c.file);
    const RunResult run = Piped();
    EXPECT_EQ(run.status, c.outcome == kReport ? 1 : c.outcome == kRefused ? 2 : 0);
    switch (c.outcome) {
      case kRuns:
        EXPECT_EQ(run.errors, "");
        EXPECT_EQ(DbfRecords("ID,NAME"), "1,client 1\n");
        break;
      case kReport:
        EXPECT_TRUE(run.errors.starts_with(kBoundReport)) << run.errors;
        EXPECT_FALSE(fs::exists(work_ / "client.dbf"));
        break;
      case kRefused:
        EXPECT_EQ(run.output, "");
        EXPECT_TRUE(run.errors.starts_with("Cannot connect: host ")) << run.errors;
        EXPECT_FALSE(fs::exists(work_ / "client.dbf"));
        break;
    }
  }
  SqlIn("", "DROP USER " + user);
}

// A failed connection leaves the screen as it was, writes one line to the
// error output naming where it went and what the server said (never the
// password), and ends with status 2.
TEST_F(Program, AFailedConnectionIsOneLineOnTheErrorOutputAndStatus2) {
  MakeClients(3);
  struct Case {
    const char* name;
    size_t key;
    std::string value;
    std::string message;  // what the line ends with, past "Error MYSQL/"
  };
  const Case cases[] = {
      {"wrong password", 2, server_.password + "-wrong", "1045  Access denied for user '" + server_.user + "'@"},
      {"nothing listening", 3, std::to_string(ClosedPort()), "2002  Can't connect to server on '" + server_.host},
      {"unknown database", 4, "quellar_app_no_such_database", "1049  Unknown database 'quellar_app_no_such_database'"},
      {"port that is no number", 3, "none",
       "2002  Can't connect to server on '" + server_.host},  // port 0: the default
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::pair<std::string, std::string>> settings = Settings();
    settings[c.key].second = c.value;
    WriteSettings(SettingsText(settings));
    const std::string port = c.value == "none" ? "0" : settings[3].second;
    const std::string line = "Cannot connect: host " + server_.host + ", port " + port + ", user " + server_.user +
                             ", database " + settings[4].second + ": Error MYSQL/" + c.message;

    const RunResult onTerminal = OnTerminal();
    const RunResult piped = Piped();
    for (const RunResult* run : {&onTerminal, &piped}) {
      EXPECT_EQ(run->status, 2);
      EXPECT_TRUE(run->errors.starts_with(line)) << run->errors;
      EXPECT_EQ(std::count(run->errors.begin(), run->errors.end(), '\n'), 1) << run->errors;
      EXPECT_TRUE(run->errors.ends_with("\n")) << run->errors;
      EXPECT_EQ(run->errors.find(server_.password), std::string::npos) << "never the password";
    }
    EXPECT_EQ(onTerminal.output, kEarlierReceived);  // not a byte more
    EXPECT_EQ(piped.output, "");
    EXPECT_FALSE(fs::exists(work_ / "client.dbf"));
  }
}

TEST_F(Program, RunLeavesTheScreenOfTheLayout) {
  const std::string full = "        100.00%";
  const std::regex elapsed("Elapse time: 00:00:[0-5][0-9]");
  struct Case {
    const char* name;
    int rows;
    std::vector<std::string> args;
    platform::Size size;
    std::vector<std::string> screen;  // "Elapse time" rows are matched by `elapsed`
    platform::Position cursor;
  };
  const Case cases[] = {
      {"no rows", 0, {}, kScreen, Blank({"", "Started...", "", "Elapse time", "Finished..."}, 24), {5, 0}},
      {"one row", 1, {}, kScreen, Blank({"", "Started...", full, "Elapse time", "Finished..."}, 24), {5, 0}},
      {"three rows", 3, {}, kScreen, Blank({"", "Started...", full, "Elapse time", "Finished..."}, 24), {5, 0}},
      {"2500 rows", 2500, {}, kScreen, Blank({"", "Started...", full, "Elapse time", "Finished..."}, 24), {5, 0}},
      {"arguments are ignored",
       3,
       {"--help", "other.dbf"},
       kScreen,
       Blank({"", "Started...", full, "Elapse time", "Finished..."}, 24),
       {5, 0}},
      // Too few rows: the run scrolls the screen up.
      {"a screen of four rows", 3, {}, {4, 40}, {full, "Elapse time", "Finished...", ""}, {3, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sql("DROP TABLE IF EXISTS clientes");
    MakeClients(c.rows);
    WriteSettings(SettingsText(Settings()));

    const RunResult run = OnTerminal({}, c.args, c.size);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errors, "");
    const VtScreen screen = ScreenOf(run.output, c.size);
    std::vector<std::string> rows = screen.Rows();
    for (size_t i = 0; i < rows.size() && i < c.screen.size(); ++i) {
      if (c.screen[i] == "Elapse time" && std::regex_match(rows[i], elapsed)) rows[i] = "Elapse time";
    }
    EXPECT_EQ(rows, c.screen) << run.output;
    EXPECT_EQ(screen.cursor(), c.cursor);

    const std::string table = ReadFile(work_ / "client.dbf");
    ASSERT_GE(table.size(), 32u);
    EXPECT_EQ(HeaderOf(table).records, static_cast<uint32_t>(c.rows));
    EXPECT_FALSE(fs::exists(work_ / "other.dbf"));
  }
}

TEST_F(Program, OutputToAPipeIsPlainLines) {
  MakeClients(3);
  WriteSettings(SettingsText(Settings()));
  const RunResult run = Piped();
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.errors, "");
  EXPECT_TRUE(std::regex_match(run.output, std::regex("\nStarted...\n        100.00%\n"
                                                      "Elapse time: 00:00:[0-5][0-9]\nFinished...\n")))
      << run.output;
  EXPECT_EQ(DbfRecords("ID,NAME"), "1,client 1\n2,client 2\n3,client 3\n");
}

TEST_F(Program, FailingQueryIsReportedAfterTheScreenWasCleared) {
  WriteSettings(SettingsText(Settings()));  // the database has no table clientes
  const RunResult run = OnTerminal({"q"});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.errors.starts_with("\nError MYSQL/1146  Table '" + database_ + ".clientes' doesn't exist"))
      << run.errors;
  const VtScreen screen = ScreenOf(run.output);
  EXPECT_EQ(screen.Row(0), "");  // cleared before the query ran
}

// The connection killed while the query's rows are read: the user sees the
// lost connection, not the table layer's refusal of a table without fields.
// Stored, no table is made; streamed, the rows before the loss are in a
// table whose header counts them, and the loss ends the run.
TEST_F(Program, AConnectionLostWhileTheRowsAreReadIsReportedAndNoRecordIsHalfWritten) {
  // The rows before the 300th fill the network buffer, so the program is
  // reading the result when the server pauses.
  Sql("CREATE TABLE base (id INT PRIMARY KEY, name VARCHAR(600))");
  Sql("INSERT INTO base SELECT seq, REPEAT('n', 500) FROM seq_1_to_600");
  Sql("CREATE VIEW clientes AS SELECT id, name, IF(id = 300, SLEEP(20), 0) AS pause FROM base");
  for (const bool stream : {false, true}) {
    SCOPED_TRACE(stream ? "streamed" : "stored");
    WriteSettings(SettingsText(Settings()) + (stream ? "" : "[export]\nstream=no\n"));
    fs::remove(work_ / "client.dbf");
    bool killed = false;
    std::thread killer([&] {
      for (int attempt = 0; attempt < 200 && !killed; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const std::string id = SqlIn("",
                                     "SELECT ID FROM information_schema.PROCESSLIST WHERE INFO = "
                                     "'SELECT * FROM clientes' AND TIME_MS > 300");
        if (!id.empty()) {
          SqlIn("", "KILL " + id);
          killed = true;
        }
      }
    });
    const RunResult run = Piped();
    killer.join();
    ASSERT_TRUE(killed);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(std::regex_search(run.errors, std::regex("^\nError MYSQL/(1927|2013|2006) "))) << run.errors;
    EXPECT_EQ(run.errors.find("DBCMD"), std::string::npos) << run.errors;
    EXPECT_EQ(run.output.find("Finished..."), std::string::npos) << run.output;
    if (!stream) {
      EXPECT_EQ(run.output.find("Started..."), std::string::npos) << run.output;
      EXPECT_FALSE(fs::exists(work_ / "client.dbf"));
    } else {
      // The header's record count (bytes 4 to 7) and the file's length agree.
      ASSERT_TRUE(fs::exists(work_ / "client.dbf"));
      std::ifstream in(work_ / "client.dbf", std::ios::binary);
      const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      ASSERT_GT(bytes.size(), 12u);
      const auto word = [&](size_t at, size_t n) {
        uint32_t v = 0;
        for (size_t i = 0; i < n; ++i) v |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
        return v;
      };
      const uint32_t records = word(4, 4), header = word(8, 2), length = word(10, 2);
      EXPECT_GT(records, 0u);
      EXPECT_LT(records, 300u);
      EXPECT_EQ(bytes.size(), header + static_cast<size_t>(records) * length + 1);
    }
  }
}

TEST_F(Program, TableThatCannotBeCreatedIsReportedWithTheSystemsCode) {
  MakeClients(3);
  WriteSettings(SettingsText(Settings()));
  fs::create_directory(work_ / "client.dbf");  // a directory cannot be made a table: EISDIR
  const std::string message = "Error DBFNTX/1004  Create error: client.dbf";

  const RunResult onTerminal = OnTerminal({"q"});
  EXPECT_EQ(onTerminal.status, 1);
  EXPECT_EQ(BoxLines(onTerminal.screenAtKeys),
            (std::vector<std::string>{message, "(DOS Error 21)", "[Q]uit   [R]etry   [D]efault"}));
  EXPECT_TRUE(onTerminal.errors.starts_with("\n" + message + " (DOS Error 21)\nCalled from ")) << onTerminal.errors;

  const RunResult piped = Piped();
  EXPECT_EQ(piped.status, 1);
  EXPECT_TRUE(piped.errors.starts_with("\n" + message + " (DOS Error 21)\nCalled from ")) << piped.errors;
}

// A run that fails in the middle of the export: row 7 holds a number whose
// integer part is too wide for its field.
class MidExportFailure : public Program {
 protected:
  void SetUp() override {
    Program::SetUp();
    Sql("CREATE TABLE clientes (id INT PRIMARY KEY, amount DOUBLE);"
        "INSERT INTO clientes SELECT seq, IF(seq = 7, 1e300, seq + 0.25) FROM seq_1_to_10");
    WriteSettings(SettingsText(Settings()));
  }

  // The table's header agrees with the records the file holds.
  void ExpectConsistentTable(uint32_t records) {
    const std::string table = ReadFile(work_ / "client.dbf");
    ASSERT_GE(table.size(), 32u);
    const DbfHeader header = HeaderOf(table);
    EXPECT_EQ(header.records, records);
    EXPECT_EQ(table.size(), header.headerLength + size_t{records} * header.recordLength + 1);
    EXPECT_EQ(table.back(), '\x1a');
  }

  // The first `rows` records as DbfRecords reads them: each amount in its
  // N(24,6) field, row 7's asterisks.
  static std::string Amounts(int rows) {
    std::string lines;
    for (int id = 1; id <= rows; ++id) {
      lines += std::to_string(id) + "," + (id == 7 ? std::string(24, '*') : std::to_string(id) + ".250000") + "\n";
    }
    return lines;
  }
};

TEST_F(MidExportFailure, QuitClosesTheTableWithTheRecordsWrittenSoFar) {
  const RunResult run = Piped();
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.errors.starts_with("\nError DBFNTX/1021  Data width error")) << run.errors;
  ExpectConsistentTable(7);
  EXPECT_EQ(DbfRecords("ID,AMOUNT"), Amounts(7));
}

TEST_F(MidExportFailure, DefaultGoesOnWithTheNextRow) {
  const RunResult run = OnTerminal({"d"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(BoxLines(run.screenAtKeys),
            (std::vector<std::string>{"Error DBFNTX/1021  Data width error: AMOUNT", "[Q]uit   [D]efault"}));
  const VtScreen screen = ScreenOf(run.output);
  EXPECT_EQ(screen.Row(2), "        100.00%");  // the box took nothing with it
  EXPECT_EQ(screen.Row(4), "Finished...");
  ExpectConsistentTable(10);
  EXPECT_EQ(DbfRecords("ID,AMOUNT"), Amounts(10));
}

}  // namespace
}  // namespace quellar::test

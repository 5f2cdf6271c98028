// Every way out of the process closes the open tables: a normal exit, core's
// exit hooks (the unhandled-error report's "Quit"), and SIGTERM or SIGINT in
// the middle of writing. The table left behind agrees with its header. The
// signals and the normal exit are the program's to hand over
// (InstallExitPath): without it the library touches neither.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "quellar/core/error.h"
#include "quellar/table/detail/exit_path.h"
#include "quellar/table/exit_path.h"
#include "quellar/table/work_areas.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"
#include "tests/table/child_process.h"
#include "tests/table/table_test_support.h"

namespace quellar::table::test {
namespace {

Value Rows() { return Structure({{"n", "N", 8, 0}, {"text", "C", 12, 0}, {"notes", "M", 10, 0}}); }

std::string RowText(uint32_t n) { return "row " + std::to_string(n); }
std::string MemoText(uint32_t n) { return "memo " + std::to_string(n) + std::string(n % 700, '.'); }

// Appends rows numbered from 1 until `rows` are written (forever with 0),
// every third with a memo text; a byte goes into `progress` every 100 rows.
bool WriteRows(uint32_t rows, Pipe* progress) {
  for (uint32_t n = 1; rows == 0 || n <= rows; ++n) {
    if (!Append() || !Store(1, Value(static_cast<long long>(n))) || !Store(2, Value(RowText(n)))) return false;
    if (n % 3 == 0 && !Store(3, Value(MemoText(n)))) return false;
    if (progress != nullptr && n % 100 == 0) progress->signal();
  }
  return true;
}

// The table agrees with its header, holds whole rows in the order WriteRows
// wrote them, and every memo block it names holds that row's text. Returns
// the count.
uint32_t ExpectWholeTable(const std::string& file) {
  const std::string table = ReadFile(file);
  const std::string memo = ReadFile(file.substr(0, file.size() - 4) + ".dbt");
  if (table.size() < 32) {
    ADD_FAILURE() << "no table in " << file;
    return 0;
  }
  const uint32_t count = Le32(table, 4);
  const uint32_t headerLength = Le16(table, 8);
  const uint32_t recordLength = Le16(table, 10);
  EXPECT_EQ(recordLength, 31u);
  EXPECT_EQ(table.size(), headerLength + static_cast<size_t>(count) * recordLength + 1);
  EXPECT_EQ(table.back(), '\x1A');
  for (uint32_t n = 1; n <= count && !::testing::Test::HasFailure(); ++n) {
    SCOPED_TRACE(n);
    const std::string record = table.substr(headerLength + (n - 1) * recordLength, recordLength);
    const std::string number = std::to_string(n);
    EXPECT_EQ(record.substr(0, 21), " " + std::string(8 - number.size(), ' ') + number + RowText(n) +
                                        std::string(12 - RowText(n).size(), ' '));
    const std::string block = record.substr(21, 10);
    if (n % 3 != 0) {
      EXPECT_EQ(block, std::string(10, ' '));
    } else if (block == std::string(10, ' ')) {
      ADD_FAILURE() << "a memo field left blank";
    } else {
      // A text of 511 bytes modulo 512 has its second end byte in the next
      // block, where the next text overwrites it.
      const size_t at = std::stoul(block) * 512;
      const std::string text = MemoText(n);
      const size_t ends = text.size() % 512 == 511 ? 1 : 2;
      EXPECT_EQ(memo.substr(at, text.size() + ends), text + std::string(ends, '\x1A'));
    }
  }
  return count;
}

class ExitPath : public ::testing::Test {
 protected:
  void TearDown() override { CloseAllTables(); }
  std::string file(const std::string& name) const { return (dir / name).string(); }
  quellar::test::TempDir dir;
};

TEST_F(ExitPath, ASignalInMidWriteLeavesAWholeTable) {
  struct Case {
    int signal;
    int waitFor;  // hundreds of rows written before the signal
  };
  // From some hundred rows on, the memo file's writes and then the table's
  // are done by a thread: the handler waits for it.
  const Case cases[] = {{SIGTERM, 1}, {SIGTERM, 2}, {SIGTERM, 5}, {SIGTERM, 9},   {SIGINT, 1},  {SIGINT, 3},
                        {SIGINT, 4},  {SIGINT, 7},  {SIGHUP, 2},  {SIGTERM, 400}, {SIGINT, 650}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.signal) + " after " + std::to_string(c.waitFor * 100));
    const std::string table = file("killed" + std::to_string(&c - cases) + ".dbf");
    Pipe progress;
    const pid_t child = StartChild([&] {
      InstallExitPath();
      if (!CreateTable(table, Rows()) || !Open(table, "KILLED")) return 1;
      return WriteRows(0, &progress) ? 0 : 2;
    });
    for (int i = 0; i < c.waitFor; ++i) ASSERT_TRUE(progress.wait());
    kill(child, c.signal);
    EXPECT_EQ(WaitChild(child), 128 + c.signal);
    // Row 100 × waitFor was whole when reported, but still pending.
    EXPECT_GE(ExpectWholeTable(table), static_cast<uint32_t>(c.waitFor * 100 - 1));
  }
}

TEST_F(ExitPath, AKilledTableReadsBackWithDbfRead) {
  const std::string table = file("read.dbf");
  Pipe progress;
  const pid_t child = StartChild([&] {
    InstallExitPath();
    if (!CreateTable(table, Rows()) || !Open(table, "READ")) return 1;
    return WriteRows(0, &progress) ? 0 : 2;
  });
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(progress.wait());
  kill(child, SIGTERM);
  ASSERT_EQ(WaitChild(child), 128 + SIGTERM);
  const uint32_t count = ExpectWholeTable(table);
  const auto read = quellar::test::RunCommand(std::string(kDbfRead) + " " + quellar::test::ShellQuote(table));
  ASSERT_EQ(read.exit_status, 0);
  EXPECT_EQ(std::count(read.output.begin(), read.output.end(), '\n'), static_cast<long>(count) + 1);
  EXPECT_NE(read.output.find("[3, \"row 3\", \"" + MemoText(3) + "\"]"), std::string::npos);
}

TEST_F(ExitPath, ASignalDuringAStepWaitsForItsEnd) {
  const std::string table = file("deferred.dbf");
  Pipe reached;
  const pid_t child = StartChild([&] {
    InstallExitPath();
    if (!CreateTable(table, Rows()) || !Open(table, "DEFERRED") || !WriteRows(2, nullptr)) return 1;
    {
      detail::SignalDeferral deferral;
      raise(SIGTERM);  // held back: the step below still runs
      reached.signal();
      Append();  // writes row 2
      Store(1, Value(3));
    }
    return 3;  // never reached: the signal is acted on where the deferral ends
  });
  EXPECT_TRUE(reached.wait());
  EXPECT_EQ(WaitChild(child), 128 + SIGTERM);
  // Row 2 was written by the Append; row 3, stopped half filled, is dropped.
  EXPECT_EQ(ExpectWholeTable(table), 2u);
}

TEST_F(ExitPath, AnIgnoredSignalStaysIgnored) {
  const std::string table = file("ignored.dbf");
  Pipe progress;
  const pid_t child = StartChild([&] {
    InstallExitPath();
    signal(SIGINT, SIG_IGN);
    if (!CreateTable(table, Rows()) || !Open(table, "IGNORED")) return 1;
    return WriteRows(0, &progress) ? 0 : 2;
  });
  ASSERT_TRUE(progress.wait());
  kill(child, SIGINT);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(progress.wait());  // still writing
  kill(child, SIGTERM);
  EXPECT_EQ(WaitChild(child), 128 + SIGTERM);
  EXPECT_GE(ExpectWholeTable(table), 399u);
}

TEST_F(ExitPath, QuitInTheUnhandledErrorReportClosesTheTables) {
  const std::string table = file("quit.dbf");
  const std::string report = file("report.txt");
  const pid_t child = StartChild([&] {
    const int err = open(report.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(err, 2);
    SetErrorHandler(DefaultErrorHandler);  // with no terminal to answer, it takes "Quit"
    if (!CreateTable(table, Rows()) || !Open(table, "QUIT") || !WriteRows(5, nullptr)) return 1;
    Store(1, Value("not a number"));
    return 2;
  });
  EXPECT_EQ(WaitChild(child), 1);
  EXPECT_EQ(ExpectWholeTable(table), 5u);
  EXPECT_EQ(ReadFile(report), "\nError DBFNTX/1020  Data type error: N\n");
}

TEST_F(ExitPath, ANormalExitClosesTheTables) {
  const std::string first = file("first.dbf");
  const std::string second = file("second.dbf");
  const pid_t child = StartChild([&] {
    InstallExitPath();
    if (!CreateTable(first, Rows()) || !Open(first, "FIRST") || !WriteRows(7, nullptr)) return 1;
    Select(2);
    if (!CreateTable(second, Rows()) || !Open(second, "SECOND") || !WriteRows(4, nullptr)) return 1;
    std::exit(0);
  });
  EXPECT_EQ(WaitChild(child), 0);
  EXPECT_EQ(ExpectWholeTable(first), 7u);
  EXPECT_EQ(ExpectWholeTable(second), 4u);
}

TEST_F(ExitPath, TheExitHookClosesAndIsArmedAgain) {
  const std::string table = file("hooked.dbf");
  ASSERT_TRUE(CreateTable(table, Rows()));
  for (uint32_t round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(Open(table, "HOOKED"));
    ASSERT_TRUE(WriteRows(round * 10, nullptr));
    RunExitHooks();
    EXPECT_FALSE(Used());
    // Open appended behind the first round's rows, numbered from 1 again.
    EXPECT_EQ(Le32(ReadFile(table), 4), round == 1 ? 10u : 30u);
  }
}

int HandlerOf(int signal) {
  struct sigaction current {};
  sigaction(signal, nullptr, &current);
  return current.sa_handler == SIG_DFL ? 0 : current.sa_handler == SIG_IGN ? 1 : 2;
}
constexpr int kDefault = 0, kIgnored = 1, kHandled = 2;

TEST_F(ExitPath, HandlersAreInPlaceOnlyWhileATableIsOpen) {
  const std::string table = file("handlers.dbf");
  ASSERT_TRUE(CreateTable(table, Rows()));
  const pid_t child = StartChild([&] {
    InstallExitPath();
    signal(SIGINT, SIG_IGN);
    if (HandlerOf(SIGTERM) != kDefault) return 1;
    if (!Open(table, "H")) return 2;
    if (HandlerOf(SIGTERM) != kHandled || HandlerOf(SIGINT) != kIgnored || HandlerOf(SIGXFSZ) != kIgnored) return 3;
    if (!Close()) return 4;
    if (HandlerOf(SIGTERM) != kDefault || HandlerOf(SIGINT) != kIgnored || HandlerOf(SIGXFSZ) != kDefault) return 5;
    return 0;
  });
  EXPECT_EQ(WaitChild(child), 0);
}

// A program that does not hand its exits over keeps its signals: no
// disposition changes while a table is created, opened and written.
TEST_F(ExitPath, WithoutTheExitPathTheLibraryLeavesTheSignalsAlone) {
  const std::string table = file("untouched.dbf");
  const pid_t child = StartChild([&] {
    const auto untouched = [] {
      for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGXFSZ})
        if (HandlerOf(signal) != kDefault) return false;
      return true;
    };
    if (!CreateTable(table, Rows()) || !untouched()) return 1;
    if (!Open(table, "UNTOUCHED") || !WriteRows(700, nullptr) || !untouched()) return 2;
    return Close() && untouched() ? 0 : 3;
  });
  EXPECT_EQ(WaitChild(child), 0);
  EXPECT_EQ(Le32(ReadFile(table), 4), 700u);
}

}  // namespace
}  // namespace quellar::table::test

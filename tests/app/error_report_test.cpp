// The unhandled-error report on a real pseudo-terminal: the silent kinds, the
// box and the answers it gives back, and "Quit" with its text on the error
// output, the exit hooks and status 1; without a terminal, "Quit" at once.
#include "app/error_report.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/vt_screen.h"

namespace quellar::app {

namespace report_sample {

// The routine that raises, by a name of its own for the "Called from" lines.
[[gnu::noinline]] ErrorAction RaiseFromHere(const ErrorRecord& record) {
  const ErrorAction action = RaiseError(record);
  // Work left after the call keeps it from becoming a tail call, so this routine's frame is still
  // on the stack when the call chain is read. Without it the first "Called from" line could name
  // the caller instead.
  asm volatile("" ::: "memory");
  return action;
}

}  // namespace report_sample

namespace {

using test::ChildResult;
using test::RunOnTerminal;
using test::RunWithPipedOutput;
using test::TempDir;
using test::VtScreen;

// Leaves the kind, the system code and the permitted answers at their defaults; a test sets those
// it depends on.
ErrorRecord Record(std::string subsystem, int subCode, std::string description) {
  ErrorRecord record;
  record.subsystem = std::move(subsystem);
  record.subCode = subCode;
  record.description = std::move(description);
  return record;
}

// The operation follows the description after a colon, so the report's first line reads "Error
// BASE/1132  Bound error: array access".
ErrorRecord BoundError() {
  ErrorRecord record = Record("BASE", 1132, "Bound error");
  record.operation = "array access";
  return record;
}

// A record of a silently settled kind.
ErrorRecord Silent(ErrorKind kind, int subCode, int osCode, bool canRetry, bool canDefault, bool canSubstitute) {
  ErrorRecord record = Record(kind == ErrorKind::kZeroDivision ? "BASE" : "DBFNTX", subCode, "");
  record.kind = kind;
  record.osCode = osCode;
  record.canRetry = canRetry;
  record.canDefault = canDefault;
  record.canSubstitute = canSubstitute;
  return record;
}

// The child's answer as its exit status.
int Report(const ErrorRecord& record) {
  // The report is installed as the handler before raising, so RaiseError returns the action it
  // chose. When the report quits, the process ends inside this call and no answer comes back.
  SetErrorHandler(UnhandledErrorReport);
  return static_cast<int>(report_sample::RaiseFromHere(record));
}

// An exit hook that leaves its mark on the error output.
void WriteHookMark() {
  // Written straight to the descriptor, with no stream buffer between, so the mark lands in order
  // behind the report and follows a redirected error output.
  constexpr std::string_view kMark = "hook ran\n";
  [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, kMark.data(), kMark.size());
}

// A file that cannot be opened gives an empty text, which the caller's check on the number of
// lines then catches.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // A leading newline gives an empty first line, but a final one adds no empty last line: "\na\n"
  // becomes "" and "a". The checks on the first and last lines of the report rest on this.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(UnhandledErrorReport, SettlesTheSilentKindsWithoutShowingAnything) {
  struct Case {
    const char* name;
    ErrorRecord record;
    ErrorAction action;
    bool networkError;
  };
  const Case cases[] = {
      {"division by zero", Silent(ErrorKind::kZeroDivision, 1340, 0, false, false, true), ErrorAction::kSubstitute,
       false},
      {"lock", Silent(ErrorKind::kLock, 1038, 0, true, false, false), ErrorAction::kRetry, false},
      {"sharing violation on open", Silent(ErrorKind::kOpen, 1001, 32, false, true, false), ErrorAction::kDefault,
       true},
      {"append lock", Silent(ErrorKind::kAppendLock, 1024, 0, false, true, false), ErrorAction::kDefault, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ChildResult run = RunOnTerminal([&] { return Report(c.record) + (NetworkErrorFlag() ? 10 : 0); });
    // One exit status carries two answers: the action's number, and 10 more when the network-error
    // flag is set. The action numbers must stay below 10 for the two to remain distinct.
    EXPECT_EQ(run.exit_status, static_cast<int>(c.action) + (c.networkError ? 10 : 0));
    EXPECT_EQ(run.terminal, "");
  }
}

TEST(UnhandledErrorReport, OffersTheChoicesTheErrorAllowsAndAnswersTheOneTaken) {
  struct Case {
    const char* name;
    bool canRetry;
    bool canDefault;
    int osCode;
    std::vector<std::string> keys;  // typed one after another once the box stands
    ErrorAction action;
    std::vector<std::string> boxLines;  // message and choices, in the box's order
  };
  // Keys are taken in either case, and a key whose choice is not offered is passed over: of "r",
  // "x", "d" without retry, only "d" settles the box. Where default is not offered, the ignored
  // "d" is the proof, since "[Q]uit   [R]etry" would also be found within the full row of choices.
  const Case cases[] = {
      {"retry",
       true,
       true,
       0,
       {"r"},
       ErrorAction::kRetry,
       {"Error DBFNTX/1004  Create error: client.dbf", "[Q]uit   [R]etry   [D]efault"}},
      {"default",
       true,
       true,
       0,
       {"D"},
       ErrorAction::kDefault,
       {"Error DBFNTX/1004  Create error: client.dbf", "[Q]uit   [R]etry   [D]efault"}},
      {"retry not offered",
       false,
       true,
       0,
       {"r", "x", "d"},
       ErrorAction::kDefault,
       {"Error DBFNTX/1004  Create error: client.dbf", "[Q]uit   [D]efault"}},
      {"default not offered",
       true,
       false,
       0,
       {"d", "R"},
       ErrorAction::kRetry,
       {"Error DBFNTX/1004  Create error: client.dbf", "[Q]uit   [R]etry"}},
      {"operating-system code",
       true,
       true,
       13,
       {"r"},
       ErrorAction::kRetry,
       {"Error DBFNTX/1004  Create error: client.dbf", "(DOS Error 13)", "[Q]uit   [R]etry   [D]efault"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ErrorRecord record = Record("DBFNTX", 1004, "Create error");
    record.fileName = "client.dbf";
    record.osCode = c.osCode;
    record.canRetry = c.canRetry;
    record.canDefault = c.canDefault;
    bool typed = false;
    // Holds the keys back until the choices are on the terminal, then hands them over once; later
    // calls type nothing.
    const auto typist = [&](const std::string& received) {
      if (typed || received.find("[Q]uit") == std::string::npos) return std::vector<std::string>{};
      typed = true;
      return c.keys;
    };
    const ChildResult run = RunOnTerminal([&] { return Report(record); }, {24, 80}, typist);
    EXPECT_EQ(run.exit_status, static_cast<int>(c.action));

    // The output is replayed on a screen of the same size as the child's terminal, so that the
    // text can be searched by row, whatever cursor movements drew it.
    VtScreen screen(24, 80);
    screen.Feed(run.terminal);
    // Collected from the top row down, so the comparison checks the order of the lines as well as
    // their presence; a line missing or shown twice fails it.
    std::vector<std::string> shown;
    for (const std::string& row : screen.Rows()) {
      for (const std::string& line : c.boxLines) {
        if (row.find(line) != std::string::npos) shown.push_back(line);
      }
    }
    EXPECT_EQ(shown, c.boxLines) << run.terminal;
  }
}

TEST(UnhandledErrorReport, QuitWritesTheReportRunsTheExitHooksAndEndsWithStatusOne) {
  struct Case {
    const char* name;
    ErrorRecord record;
    const char* firstLine;
  };
  // In the written report the system code stands at the end of the first line, while the box gives
  // it a line of its own.
  ErrorRecord withCode = BoundError();
  withCode.osCode = 2;
  const Case cases[] = {
      {"the example", BoundError(), "Error BASE/1132  Bound error: array access"},
      {"operating-system code", withCode, "Error BASE/1132  Bound error: array access (DOS Error 2)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TempDir dir;
    const std::filesystem::path errors = dir / "errors.txt";
    const auto typist = [](const std::string& received) {
      return received.find("[Q]uit") == std::string::npos ? std::vector<std::string>{} : std::vector<std::string>{"q"};
    };
    const ChildResult run = RunOnTerminal(
        [&] {
          // The child's error output goes to a file, which keeps the report apart from the box
          // drawn on the terminal.
          const int fd = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
          ::dup2(fd, STDERR_FILENO);
          AddExitHook(WriteHookMark);
          Report(c.record);
          // Reached only if the report returns instead of quitting; status 0 then fails the check
          // for 1.
          return 0;
        },
        {24, 80}, typist);
    EXPECT_EQ(run.exit_status, 1);

    const std::string text = ReadFile(errors);
    const std::vector<std::string> lines = Lines(text);
    // Five is the least a full report can have: the empty line, the error, the raising routine,
    // main and the hook's mark. Stopping here also keeps the indexing below within the list.
    ASSERT_GE(lines.size(), 5u) << text;
    EXPECT_EQ(lines[0], "");  // the report begins with a new line
    EXPECT_EQ(lines[1], c.firstLine);
    EXPECT_TRUE(lines[2].starts_with("Called from quellar::app::report_sample::RaiseFromHere (")) << text;
    // The last line is left out because it belongs to the exit hook, not to the call chain.
    for (size_t i = 2; i + 1 < lines.size(); ++i) EXPECT_TRUE(lines[i].starts_with("Called from ")) << lines[i];
    EXPECT_TRUE(lines[lines.size() - 2].starts_with("Called from main")) << text;
    EXPECT_EQ(lines.back(), "hook ran");  // the tables are closed after the report is out
  }
}

TEST(UnhandledErrorReport, WithoutATerminalToAnswerQuitsAtOnce) {
  ErrorRecord record = BoundError();
  // Both other answers are permitted, so quitting here comes from the missing terminal and not
  // from a lack of choices.
  record.canRetry = true;
  record.canDefault = true;
  const ChildResult run = RunWithPipedOutput([&] {
    AddExitHook(WriteHookMark);
    return Report(record);
  });
  EXPECT_EQ(run.exit_status, 1);
  // No box is drawn, so the report is the first thing in the pipe, beginning with its newline.
  EXPECT_TRUE(run.piped.starts_with("\nError BASE/1132  Bound error: array access\nCalled from ")) << run.piped;
  EXPECT_TRUE(run.piped.ends_with("hook ran\n")) << run.piped;
  EXPECT_EQ(run.piped.find("[Q]uit"), std::string::npos) << run.piped;
}

}  // namespace
}  // namespace quellar::app

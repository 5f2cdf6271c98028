// The message box: answered by keys on a real pseudo-terminal, drawn over
// the screen and taken away again, and its first choice when no terminal
// can answer.
#include "quellar/platform/message_box.h"

#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/platform/capture_sink.h"
#include "tests/support/child_process.h"
#include "tests/support/vt_screen.h"

namespace quellar::platform::test {
namespace {

using namespace ::quellar::test;

// ShowMessageBox() returns an index into this list, so "r" or "2" means 1. The first letters
// differ, which lets a single letter name a choice.
const std::vector<std::string> kChoices = {"Quit", "Retry", "Default"};
const std::vector<std::string> kMessage = {"Error BASE/1132  Bound error: array access", "(DOS Error 2)"};

// Types `keys` once the terminal's screen is `ready`, and keeps the last
// screen seen before that.
struct Answer {
  using Ready = std::function<bool(const VtScreen&)>;

  Answer(Size size, std::vector<std::string> keys, Ready ready)
      : size(size), keys(std::move(keys)), ready(std::move(ready)) {}

  // The returned function keeps a pointer to this Answer, which therefore has to outlive the run.
  // It draws `received` on a fresh screen at every call, so it relies on getting the output from
  // its start and not just the newest part.
  Typist typist() {
    return [this](const std::string& received) -> std::vector<std::string> {
      // Once the keys are out, `seen` stays as it is; otherwise the screen restored after the
      // answer would replace the one with the box.
      if (answered) return {};
      VtScreen screen(size);
      screen.Feed(received);
      // Stored before the check, so that a run that never gets ready still leaves its last screen
      // for the comparison.
      seen = screen.Rows();
      if (!ready(screen)) return {};
      answered = true;
      return keys;
    };
  }

  Size size;
  std::vector<std::string> keys;
  Ready ready;
  bool answered = false;
  std::vector<std::string> seen;
};

// The box is complete once its bottom border stands under its choices.
bool BoxShown(const VtScreen& screen) {
  const std::vector<std::string> rows = screen.Rows();
  // Written as i + 1 < size() because the loop looks one row ahead, and because size() - 1 would
  // wrap around for an empty list.
  for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
    if (rows[i].find("[Q]uit") != std::string::npos && rows[i + 1].find("+-") != std::string::npos) {
      return true;
    }
  }
  return false;
}

// A row of the screen under the box: a letter per row, the last column free.
std::string Underneath(int row, int columns) {
  // Text in the last column of the bottom row would move the cursor on and scroll the screen; 79
  // letters on 80 columns avoid that. Row 2 is all "c", and row 26 would start again at "a".
  return std::string(static_cast<std::size_t>(columns - 1), static_cast<char>('a' + row % 26));
}

std::string Overlaid(std::string row, int column, const std::string& box_row) {
  // Counts bytes as columns, which holds because the rows and boxes here are plain ASCII. The row
  // keeps its length as long as the box ends within it: 17 + 46 = 63 of 79.
  row.replace(static_cast<std::size_t>(column), box_row.size(), box_row);
  return row;
}

// The parent works out the screen with the box beforehand and types when the terminal shows
// exactly that. The child passes the choice back as its exit status, and its last output tells
// whether screen and cursor were restored.
TEST(MessageBox, IsAnsweredByAKeyAndLeavesTheScreenAsItWas) {
  struct Case {
    const char* name;
    Size size;
    std::vector<std::string> message;
    std::vector<std::string> choices;
    std::vector<std::string> keys;
    int choice;
    // The box's upper left corner when centred: a box of 46 columns and 6 rows on 80 by 24 starts
    // at column (80 - 46) / 2 = 17 and row (24 - 6) / 2 = 9.
    Position corner;
    std::vector<std::string> box;
  };
  const std::vector<std::string> report_box = {
      "+--------------------------------------------+", "| Error BASE/1132  Bound error: array access |",
      "| (DOS Error 2)                              |", "|                                            |",
      "|        [Q]uit   [R]etry   [D]efault        |", "+--------------------------------------------+",
  };
  // The arrow key sends an escape sequence ending in "D". Taken letter by letter it would choose
  // Default, 2; the expected 1 shows that the "r" after it decided.
  const Case cases[] = {
      {"first letter", {24, 80}, kMessage, kChoices, {"q"}, 0, {9, 17}, report_box},
      {"first letter in capitals", {24, 80}, kMessage, kChoices, {"R"}, 1, {9, 17}, report_box},
      {"number", {24, 80}, kMessage, kChoices, {"3"}, 2, {9, 17}, report_box},
      {"other keys leave the box standing", {24, 80}, kMessage, kChoices, {"x", "\n", "d"}, 2, {9, 17}, report_box},
      {"an arrow key's letter is no choice", {24, 80}, kMessage, kChoices, {"\x1b[D", "r"}, 1, {9, 17}, report_box},
      {"line ends and tabs in the message",
       {24, 80},
       {"Error MYSQL/1064  near\t'x'\nat line 1"},
       {"Quit"},
       {"Q"},
       0,
       {9, 25},
       {
           "+----------------------------+",
           "| Error MYSQL/1064  near 'x' |",
           "| at line 1                  |",
           "|                            |",
           "|           [Q]uit           |",
           "+----------------------------+",
       }},
      {"a long message wraps at a blank",
       {12, 30},
       {"Lost connection to MySQL server during query"},
       {"Quit"},
       {"q"},
       0,
       {3, 1},
       {
           "+--------------------------+",
           "| Lost connection to MySQL |",
           "| server during query      |",
           "|                          |",
           "|          [Q]uit          |",
           "+--------------------------+",
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Position cursor{2, 5};
    std::vector<std::string> before;
    for (int row = 0; row < c.size.rows; ++row) before.push_back(Underneath(row, c.size.columns));
    std::vector<std::string> asked = before;
    for (std::size_t i = 0; i < c.box.size(); ++i) {
      std::string& row = asked[static_cast<std::size_t>(c.corner.row) + i];
      row = Overlaid(row, c.corner.column, c.box[i]);
    }
    Answer answer(c.size, c.keys, [&](const VtScreen& screen) { return screen.Rows() == asked; });
    const ChildResult run = RunOnTerminal(
        [&] {
          Console console(STDOUT_FILENO);
          console.Clear();
          for (int row = 0; row < c.size.rows; ++row) {
            console.WriteAt({row, 0}, Underneath(row, c.size.columns));
          }
          // Away from the corner and from the box, so that a cursor left in either place shows up
          // in the position of the "!" below.
          console.SetCursor(cursor);
          termios settings{};
          ::tcgetattr(STDIN_FILENO, &settings);
          // The two flags the box has to put back: reading by lines and echoing.
          const tcflag_t line_input = settings.c_lflag & (ICANON | ECHO);
          const int choice = ShowMessageBox(console, STDIN_FILENO, c.message, c.choices);
          console.Write("!");
          // The terminal reads lines and echoes again afterwards.
          ::tcgetattr(STDIN_FILENO, &settings);
          // 100 is no index of a choice, so settings left changed cannot pass for an answer.
          return (settings.c_lflag & (ICANON | ECHO)) == line_input ? choice : 100;
        },
        c.size, answer.typist());
    EXPECT_EQ(run.exit_status, c.choice);
    EXPECT_EQ(answer.seen, asked);

    std::vector<std::string> after = before;
    // The child's "!" lands where the cursor stood before the box: row 2 becomes "ccccc!ccc...",
    // and the cursor ends at column 6.
    after[cursor.row][cursor.column] = '!';
    VtScreen screen(c.size);
    screen.Feed(run.terminal);
    EXPECT_EQ(screen.Rows(), after);
    EXPECT_EQ(screen.cursor(), (Position{cursor.row, cursor.column + 1}));
    EXPECT_TRUE(screen.faults().empty()) << screen.faults().front();
  }
}

// The "d" typed ahead would give 2 and the "r" typed at the box gives 1, so the exit status tells
// which key was taken.
TEST(MessageBox, KeysTypedBeforeItShowsDoNotAnswerIt) {
  const Size size{24, 80};
  bool typed_ahead = false;
  bool answered = false;
  const Typist typist = [&](const std::string& received) -> std::vector<std::string> {
    if (!typed_ahead && received.find("ready") != std::string::npos) {
      typed_ahead = true;
      // The line end matters: the terminal still reads by lines, and the child's FIONREAD would
      // not count an unfinished one.
      return {"d\n"};
    }
    VtScreen screen(size);
    screen.Feed(received);
    if (typed_ahead && !answered && BoxShown(screen)) {
      answered = true;
      return {"r"};
    }
    return {};
  };
  const ChildResult run = RunOnTerminal(
      [] {
        Console console(STDOUT_FILENO);
        console.Clear();
        console.Write("ready");
        // Without the flush "ready" could stay in the console's buffer, and typist and child would
        // wait for each other.
        console.Flush();
        // Waits until the line typed ahead has arrived.
        for (int waiting = 0;; ++waiting) {
          int pending = 0;
          if (::ioctl(STDIN_FILENO, FIONREAD, &pending) == 0 && pending > 0) break;
          // Gives up after 2000 waits of 5 ms, about ten seconds, with a status that is no choice.
          if (waiting == 2000) return 10;
          ::usleep(5000);
        }
        return ShowMessageBox(console, STDIN_FILENO, kMessage, kChoices);
      },
      size, typist);
  EXPECT_EQ(run.exit_status, 1);
}

// The console was never cleared, so it does not know what the screen shows and cannot restore it.
// The box goes on the rows after the output and stays there.
TEST(MessageBox, GoesBelowTheOutputWhereTheScreenIsNotKnown) {
  const Size size{24, 60};
  Answer answer(size, {"d"}, BoxShown);
  const ChildResult run = RunOnTerminal(
      [&] {
        Console console(STDOUT_FILENO);
        console.Write("output so far");
        return ShowMessageBox(console, STDIN_FILENO, {"Error TABLE/21  Create error: client.dbf"}, kChoices);
      },
      size, answer.typist());
  EXPECT_EQ(run.exit_status, 2);
  VtScreen screen(size);
  screen.Feed(run.terminal);
  const std::vector<std::string> expected = {
      "output so far",
      "+------------------------------------------+",
      "| Error TABLE/21  Create error: client.dbf |",
      "|                                          |",
      "|       [Q]uit   [R]etry   [D]efault       |",
      "+------------------------------------------+",
  };
  std::vector<std::string> rows = screen.Rows();
  // Keeps the six rows compared here and drops the rest of the 24.
  rows.resize(expected.size());
  EXPECT_EQ(rows, expected);
  // The output takes row 0 and the box rows 1 to 5, so later text starts on row 6.
  EXPECT_EQ(screen.cursor(), (Position{6, 0}));
}

TEST(MessageBox, StandardOneAsksOnTheTerminalWhenOutputIsRedirected) {
  const Size size{24, 80};
  Answer answer(size, {"r"}, BoxShown);
  const ChildResult run =
      RunOnTerminal([] { return ShowMessageBox(kMessage, kChoices); }, size, answer.typist(), Output::kPipe);
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_TRUE(answer.answered);
  EXPECT_NE(run.terminal.find("| Error BASE/1132  Bound error: array access |"), std::string::npos);
  EXPECT_EQ(run.piped, "");
}

TEST(MessageBox, TakesTheFirstChoiceWhenNoTerminalCanAnswer) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  Captured captured;
  {
    // The console is in terminal mode, so it is the input, a pipe, that rules out an answer. The
    // write end stays open and unused: a read from the pipe would block. Leaving the block
    // destroys the console, which sends anything still buffered before the bytes are compared.
    Console console(CaptureInto(captured), Console::Mode::kTerminal);
    EXPECT_EQ(ShowMessageBox(console, fds[0], kMessage, kChoices), 0);
  }
  EXPECT_EQ(captured.bytes, "");
  ::close(fds[0]);
  ::close(fds[1]);

  const ChildResult run = RunWithPipedOutput([] { return ShowMessageBox(kMessage, kChoices); });
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.piped, "");
}

TEST(MessageBox, WithoutChoicesShowsNothing) {
  const ChildResult run = RunOnTerminal([] {
    Console console(STDOUT_FILENO);
    console.Clear();
    const int choice = ShowMessageBox(console, STDIN_FILENO, kMessage, {});
    // An exit status cannot carry -1, so the child compares it itself and reports 0 or 1.
    return choice == -1 ? 0 : 1;
  });
  EXPECT_EQ(run.exit_status, 0);
  // Just the two sequences of Clear(), erasing the screen and homing the cursor; the box adds
  // nothing.
  EXPECT_EQ(run.terminal, "\x1b[2J\x1b[H");
}

}  // namespace
}  // namespace quellar::platform::test

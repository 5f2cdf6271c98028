// The console on a real pseudo-terminal, read back through a screen model;
// its redraw and buffering; and the plain lines it writes to pipes and logs.
#include "quellar/platform/console.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "tests/platform/capture_sink.h"
#include "tests/support/child_process.h"
#include "tests/support/vt_screen.h"

namespace quellar::platform::test {
namespace {

using namespace ::quellar::test;

// The progress text of row `current` of `total`: 13 columns, two decimals.
std::string Percent(int current, int total) {
  char text[32];
  std::snprintf(text, sizeof text, "%13.2f%%", current * 100.0 / total);
  return text;
}

// What the exporter does with the console in one run over `rows` rows.
void ExportRun(Console& console, int rows) {
  console.Clear();
  console.NewLine();
  console.Write("Started...");
  console.NewLine();
  for (int row = 1; row <= rows; ++row) {
    console.WriteAt({console.Cursor().row, 1}, Percent(row, rows));
  }
  console.NewLine();
  console.Write("Elapse time: 00:00:00");
  console.NewLine();
  console.Write("Finished...");
  console.NewLine();
}

std::vector<std::string> Blank(std::vector<std::string> rows, int count) {
  rows.resize(static_cast<std::size_t>(count));
  return rows;
}

TEST(ConsoleOnTerminal, ExportRunLeavesTheScreenOfTheLayoutTable) {
  struct Case {
    const char* name;
    Size size;
    int rows;
    std::vector<std::string> screen;
    Position cursor;
  };
  const std::string full = "        100.00%";
  const Case cases[] = {
      {"three rows", {24, 80}, 3, Blank({"", "Started...", full, "Elapse time: 00:00:00", "Finished..."}, 24), {5, 0}},
      {"one row", {24, 80}, 1, Blank({"", "Started...", full, "Elapse time: 00:00:00", "Finished..."}, 24), {5, 0}},
      {"no rows", {24, 80}, 0, Blank({"", "Started...", "", "Elapse time: 00:00:00", "Finished..."}, 24), {5, 0}},
      // Too few rows: the run scrolls, and the progress row read from the
      // cursor stays the one it was drawn on.
      {"scrolled by two", {4, 30}, 200, {full, "Elapse time: 00:00:00", "Finished...", ""}, {3, 0}},
      {"scrolled by three", {3, 30}, 200, {"Elapse time: 00:00:00", "Finished...", ""}, {2, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ChildResult run = RunOnTerminal(
        [&] {
          Console console(STDOUT_FILENO);
          if (console.mode() != Console::Mode::kTerminal) return 10;
          if (console.size() != c.size) return 11;
          // Whatever the terminal showed before is cleared away.
          console.Write("an earlier line");
          console.NewLine();
          ExportRun(console, c.rows);
          return console.Cursor() == c.cursor ? 0 : 12;
        },
        c.size);
    EXPECT_EQ(run.exit_status, 0);
    VtScreen screen(c.size);
    screen.Feed(run.terminal);
    EXPECT_EQ(screen.Rows(), c.screen);
    EXPECT_EQ(screen.cursor(), c.cursor);
    EXPECT_TRUE(screen.faults().empty()) << screen.faults().front();
  }
}

// A console in terminal mode over memory, and the screen its bytes draw.
struct DrawnConsole {
  explicit DrawnConsole(Size size) : console(CaptureInto(captured), Console::Mode::kTerminal, size) {}

  VtScreen Screen(Size size) {
    console.Flush();
    VtScreen screen(size);
    screen.Feed(captured.bytes);
    return screen;
  }

  Captured captured;
  Console console;
};

TEST(ConsoleOnTerminal, WritesTextAsTheScreenShowsIt) {
  struct Case {
    const char* text;
    std::vector<std::string> screen;
    Position cursor;
  };
  const Case cases[] = {
      {"abcdefghijKL", {"abcdefghij", "KL", ""}, {1, 2}},
      // The last column moves the cursor on at once, as the console does.
      {"abcdefghij", {"abcdefghij", "", ""}, {1, 0}},
      {"abcdefghij\nx", {"abcdefghij", "", "x"}, {2, 1}},
      {"1\n2\n3\n4", {"2", "3", "4"}, {2, 1}},
      // A tab from the last tab stop of a row goes on to the next row.
      {"a\tb\tc", {"a       b", "c", ""}, {1, 1}},
      {"one\ntwo\r2", {"one", "2wo", ""}, {1, 1}},
      // No control sequence gets through from the text itself.
      {"x\x1b[2Jy\a\b", {"x?[2Jy??", "", ""}, {0, 8}},
      {"\xc3\xbc-\xe2\x82\xac-\xff", {"\xc3\xbc-\xe2\x82\xac-\xff", "", ""}, {0, 5}},
      // Wide characters take two columns; one that does not fit into the
      // last column goes to the next row.
      {"漢字ab", {"漢字ab", "", ""}, {0, 6}},
      {"abcdefgh漢", {"abcdefgh漢", "", ""}, {1, 0}},
      {"abcdefghi漢x", {"abcdefghi", "漢x", ""}, {1, 3}},
      // A combining accent joins the letter before it.
      {"e\xcc\x81x", {"e\xcc\x81x", "", ""}, {0, 2}},
  };
  const Size size{3, 10};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    DrawnConsole drawn(size);
    drawn.console.Clear();
    drawn.console.Write(c.text);
    const VtScreen screen = drawn.Screen(size);
    EXPECT_EQ(screen.Rows(), c.screen);
    EXPECT_EQ(drawn.console.Cursor(), c.cursor);
    EXPECT_EQ(screen.cursor(), c.cursor);
    EXPECT_TRUE(screen.faults().empty()) << screen.faults().front();
  }
}

TEST(ConsoleOnTerminal, CursorMovesClampToTheScreen) {
  const Size size{5, 20};
  DrawnConsole drawn(size);
  drawn.console.Clear();
  const struct {
    Position asked;
    Position got;
  } moves[] = {{{2, 3}, {2, 3}}, {{-1, -5}, {0, 0}}, {{9, 99}, {4, 19}}};
  for (const auto& move : moves) {
    drawn.console.SetCursor(move.asked);
    EXPECT_EQ(drawn.console.Cursor(), move.got);
  }
}

TEST(ConsoleOnTerminal, UnchangedTextIsNotSentAgain) {
  const Size size{24, 80};
  DrawnConsole drawn(size);
  drawn.console.Clear();
  drawn.console.WriteAt({2, 1}, "        50.00%");
  drawn.console.Flush();
  const std::size_t sent = drawn.captured.bytes.size();

  for (int i = 0; i < 100000; ++i) drawn.console.WriteAt({2, 1}, "        50.00%");
  drawn.console.Flush();
  EXPECT_EQ(drawn.captured.bytes.size(), sent);

  // One changed character: the cursor goes there, the character is drawn,
  // and the cursor is put back after the text.
  drawn.console.WriteAt({2, 1}, "        50.01%");
  drawn.console.Flush();
  EXPECT_EQ(drawn.captured.bytes.substr(sent), "\x1b[3;14H1\x1b[3;16H");
  EXPECT_EQ(drawn.Screen(size).Row(2), "         50.01%");
}

TEST(ConsoleOnTerminal, RewritesOnTheLastRowStayThereAfterScrolling) {
  const Size size{3, 20};
  DrawnConsole drawn(size);
  drawn.console.Clear();
  for (const char* line : {"one", "two", "three", "four"}) {
    drawn.console.Write(line);
    drawn.console.NewLine();
  }
  for (int row = 1; row <= 300; ++row) {
    drawn.console.WriteAt({drawn.console.Cursor().row, 1}, Percent(row, 300));
  }
  const VtScreen screen = drawn.Screen(size);
  EXPECT_EQ(screen.Rows(), (std::vector<std::string>{"three", "four", "        100.00%"}));
  EXPECT_EQ(screen.cursor(), (Position{2, 15}));
}

TEST(ConsoleOnTerminal, ManySmallChangesGoOutInFewWrites) {
  const Size size{24, 80};
  DrawnConsole drawn(size);
  drawn.console.Clear();
  const int writes_after_clear = drawn.captured.writes;
  for (int row = 1; row <= 10000; ++row) {
    drawn.console.WriteAt({2, 1}, Percent(row, 10000));
  }
  drawn.console.Flush();
  // Every one of the 10000 texts differs from the one before; the changes
  // leave by the buffer, not one write each. (The bound leaves room for a
  // slow machine, where more 50 ms intervals pass.)
  EXPECT_LT(drawn.captured.writes - writes_after_clear, 500);
  EXPECT_EQ(drawn.Screen(size).Row(2), "        100.00%");
}

TEST(ConsoleOnTerminal, BeforeTheFirstClearTextGoesOutAsItComes) {
  DrawnConsole drawn({24, 80});
  drawn.console.Write("abc");
  drawn.console.NewLine();
  drawn.console.Write("d\re");
  drawn.console.Flush();
  EXPECT_EQ(drawn.captured.bytes, "abc\r\nd\re");
  EXPECT_EQ(drawn.console.Cursor(), (Position{1, 1}));
  EXPECT_FALSE(drawn.console.TextAt({0, 0}, 3).has_value());
  EXPECT_FALSE(drawn.console.Shows({0, 0}, "abc"));
}

TEST(ConsoleOnTerminal, ReadsBackWhatTheScreenShows) {
  DrawnConsole drawn({5, 20});
  drawn.console.Clear();
  drawn.console.WriteAt({1, 2}, "hello");
  EXPECT_EQ(drawn.console.TextAt({1, 0}, 9), "  hello  ");
  EXPECT_EQ(drawn.console.TextAt({1, 18}, 5), "  ");
  EXPECT_FALSE(drawn.console.TextAt({5, 0}, 1).has_value());

  drawn.console.WriteAt({2, 0}, "Zoë 9%");
  EXPECT_TRUE(drawn.console.Shows({1, 2}, "hello"));
  EXPECT_TRUE(drawn.console.Shows({1, 0}, "  hel"));
  EXPECT_TRUE(drawn.console.Shows({2, 0}, "Zoë 9%"));  // one cell for the two bytes of ë
  EXPECT_TRUE(drawn.console.Shows({1, 2}, ""));
  EXPECT_FALSE(drawn.console.Shows({1, 2}, "help"));
  EXPECT_FALSE(drawn.console.Shows({1, 2}, "hello\n"));  // line ends are no characters of a row
  EXPECT_FALSE(drawn.console.Shows({1, 18}, "   "));     // past the last column
  EXPECT_FALSE(drawn.console.Shows({5, 0}, " "));
}

TEST(ConsoleOnTerminal, HalfOfAWideCharacterOverwritten) {
  const Size size{2, 10};
  DrawnConsole drawn(size);
  drawn.console.Clear();
  drawn.console.WriteAt({0, 0}, "漢字");
  EXPECT_TRUE(drawn.console.Shows({0, 0}, "漢字"));
  EXPECT_FALSE(drawn.console.Shows({0, 0}, "漢x"));
  drawn.console.WriteAt({0, 1}, "x");
  EXPECT_EQ(drawn.console.Cursor(), (Position{0, 2}));
  EXPECT_EQ(drawn.Screen(size).Row(0), " x字");
  EXPECT_TRUE(drawn.console.Shows({0, 1}, "x字"));
  // The half left over is drawn again when the text is written again.
  drawn.console.WriteAt({0, 0}, "漢字");
  const VtScreen screen = drawn.Screen(size);
  EXPECT_EQ(screen.Row(0), "漢字");
  EXPECT_EQ(screen.cursor(), (Position{0, 4}));
  EXPECT_TRUE(screen.faults().empty()) << screen.faults().front();
}

std::string PlainOutput(const std::function<void(Console&)>& write) {
  Captured captured;
  {
    Console console(CaptureInto(captured), Console::Mode::kPlain);
    write(console);
  }
  return captured.bytes;
}

TEST(ConsoleInPlainLines, ExportRunReadsAsTheScreenDid) {
  const struct {
    int rows;
    std::string output;
  } cases[] = {
      {3, "\nStarted...\n        100.00%\nElapse time: 00:00:00\nFinished...\n"},
      {1, "\nStarted...\n        100.00%\nElapse time: 00:00:00\nFinished...\n"},
      {0, "\nStarted...\n\nElapse time: 00:00:00\nFinished...\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rows);
    EXPECT_EQ(PlainOutput([&](Console& console) { ExportRun(console, c.rows); }), c.output);
  }
}

TEST(ConsoleInPlainLines, EachRowIsWrittenOnceAsItEndsUp) {
  struct Case {
    const char* name;
    std::function<void(Console&)> write;
    std::string output;
  };
  const Case cases[] = {
      {"rewrites leave the last text",
       [](Console& c) {
         c.Write("aaa");
         c.WriteAt({0, 0}, "bb");
       },
       "bba\n"},
      {"a move to another row ends the line",
       [](Console& c) {
         c.Write("one");
         c.WriteAt({3, 2}, "x");
       },
       "one\n  x\n"},
      {"a move on the same row stays on the line",
       [](Console& c) {
         c.Write("one");
         c.WriteAt({0, 5}, "x");
       },
       "one  x\n"},
      {"a clear ends the line and shows nothing",
       [](Console& c) {
         c.Write("a");
         c.Clear();
         c.Write("b");
       },
       "a\nb\n"},
      {"new lines show even when empty",
       [](Console& c) {
         c.NewLine();
         c.NewLine();
       },
       "\n\n"},
      {"lines do not wrap", [](Console& c) { c.Write(std::string(100, 'x')); }, std::string(100, 'x') + "\n"},
      {"half of a wide character overwritten shows blank",
       [](Console& c) {
         c.Write("漢字");
         c.WriteAt({0, 1}, "x");
         c.Write("y");
       },
       " xy \n"},
      {"line feeds, tabs and control bytes", [](Console& c) { c.Write("a\tb\nt\x1b[1mz"); }, "a       b\nt?[1mz\n"},
      {"a flush ends the line; the row goes on as a new one",
       [](Console& c) {
         c.Write("Choose: ");
         c.Flush();
         c.Write("q");
       },
       "Choose: \n        q\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PlainOutput(c.write), c.output);
  }
}

TEST(ConsoleInPlainLines, CursorCountsRowsAndColumnsWithoutBounds) {
  Captured captured;
  Console console(CaptureInto(captured), Console::Mode::kPlain, {24, 80});
  for (int line = 0; line < 30; ++line) console.NewLine();
  console.Write(std::string(90, 'x'));
  EXPECT_EQ(console.Cursor(), (Position{30, 90}));
  console.SetCursor({40, 200});
  EXPECT_EQ(console.Cursor(), (Position{40, 79}));
}

TEST(ConsoleInPlainLines, IsChosenForADescriptorThatIsNoTerminal) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  {
    Console console(fds[1]);
    EXPECT_EQ(console.mode(), Console::Mode::kPlain);
    console.Write("through the pipe");
  }
  ::close(fds[1]);
  char buffer[64] = {};
  EXPECT_EQ(::read(fds[0], buffer, sizeof buffer - 1), 17);
  EXPECT_STREQ(buffer, "through the pipe\n");
  ::close(fds[0]);
}

TEST(StandardConsole, ErrorOutputFollowsWhatTheConsoleShowedAndExitFlushes) {
  // The error output ends the unfinished progress row, so text written on
  // that row afterwards is a line of its own, at its column.
  const ChildResult run = RunWithPipedOutput([]() -> int {
    StandardConsole().Write("Started...");
    StandardConsole().NewLine();
    StandardConsole().Write("       45.00%");
    WriteError("\nError BASE/1132  Bound error: array access\n");
    StandardConsole().Write("left for the exit");
    std::exit(3);
  });
  EXPECT_EQ(run.exit_status, 3);
  EXPECT_EQ(run.piped,
            "Started...\n       45.00%\n\nError BASE/1132  Bound error: array access\n"
            "             left for the exit\n");
}

}  // namespace
}  // namespace quellar::platform::test

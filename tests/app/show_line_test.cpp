// The progress line as a terminal shows it: the percentage right-aligned in
// 13 columns from column 1, "%" behind it, rewritten in place on one row.
#include "app/show_line.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/vt_screen.h"

namespace quellar::app {
namespace {

using platform::Console;
using platform::Position;
using platform::Size;
using test::VtScreen;

constexpr Size kScreen{24, 80};

// Hands the console's output to a screen model, as a terminal would get it.
class ScreenSink : public platform::OutputSink {
 public:
  explicit ScreenSink(VtScreen& screen) : screen_(screen) {}
  void Write(std::string_view bytes) override { screen_.Feed(bytes); }

 private:
  VtScreen& screen_;
};

struct Terminal {
  VtScreen screen{kScreen};
  Console console{std::make_unique<ScreenSink>(screen), Console::Mode::kTerminal, kScreen};

  Terminal() { console.Clear(); }
  // Row `row` as shown once everything written has reached the terminal.
  std::string Row(int row) {
    console.Flush();
    return screen.Row(row);
  }
};

TEST(ShowLine, WritesThePercentageIn13ColumnsFromColumnOne) {
  struct Case {
    int current;
    int total;
    const char* shown;  // row text from column 0
  };
  const Case cases[] = {
      {1, 200, "          0.50%"},
      {1, 3, "         33.33%"},
      {2, 3, "         66.67%"},
      {3, 3, "        100.00%"},
      {1, 1, "        100.00%"},
      {1, 8, "         12.50%"},  // 12.5 exactly: two decimals, no rounding needed
      {1, 16, "          6.25%"},
      {1, 400, "          0.25%"},
      {5, 1000, "          0.50%"},
      {1, 1000000, "          0.00%"},
      {999999, 1000000, "        100.00%"},  // 99.9999 rounds up at the second decimal
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.current) + " of " + std::to_string(c.total));
    Terminal terminal;
    terminal.console.SetCursor({2, 0});
    ShowLine(terminal.console, Value(c.current), Value(c.total));
    EXPECT_EQ(terminal.Row(2), c.shown);
    EXPECT_EQ(terminal.screen.cursor(), (Position{2, 15}));
    EXPECT_EQ(terminal.screen.faults(), std::vector<std::string>{});
  }
}

TEST(ShowLine, RewritesTheSameRowWhereverTheCursorStands) {
  Terminal terminal;
  terminal.console.SetCursor({5, 40});
  for (int row = 1; row <= 3; ++row) ShowLine(terminal.console, Value(row), Value(3));
  EXPECT_EQ(terminal.Row(5), "        100.00%");
  EXPECT_EQ(terminal.screen.cursor(), (Position{5, 15}));
  for (int row = 0; row < kScreen.rows; ++row) {
    if (row == 5) continue;
    EXPECT_EQ(terminal.Row(row), "") << "row " << row;
  }
}

TEST(ShowLine, KeepsWhatStandsInColumnZero) {
  Terminal terminal;
  terminal.console.Write(">");
  ShowLine(terminal.console, Value(1), Value(2));
  EXPECT_EQ(terminal.Row(0), ">        50.00%");
}

}  // namespace
}  // namespace quellar::app

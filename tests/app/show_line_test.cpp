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

// The rows of a total counted one by one, as the export's row callback
// shows them, against the text worked out for each row on its own.
TEST(ProgressLine, ShowsTheTextOfEachRow) {
  struct Case {
    long long total;
    long long from;  // the rows checked: from .. to
    long long to;
  };
  const Case cases[] = {
      {1, 1, 1},
      {2, 1, 2},
      {3, 1, 3},
      {7, 1, 7},
      {199, 1, 199},
      {200, 1, 200},
      {10000, 1, 10000},
      {12345, 1, 12345},
      {99999, 1, 99999},
      {1000003, 1, 30000},
      {1000003, 970000, 1000003},
      {3000000, 1490000, 1510000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.total) + " rows");
    ProgressLine line;
    const Value total(c.total);
    for (long long row = c.from; row <= c.to; ++row) {
      const Value current(row);
      const std::string& shown = line.Text(current, total);
      if (shown != ProgressText(current, total)) {
        ADD_FAILURE() << "row " << row << ": " << shown << " instead of " << ProgressText(current, total);
        break;
      }
    }
  }
}

// Calls that do not count up one total: each shows its own text.
TEST(ProgressLine, CallsInAnyOrderShowTheirOwnText) {
  const std::pair<Value, Value> calls[] = {
      {Value(5), Value(10)},
      {Value(3), Value(10)},
      {Value(3), Value(7)},
      {Value(10), Value(10)},
      {Value(11), Value(10)},
      {Value(0), Value(10)},
      {Value::Real(2.5, 1), Value(10)},
      {Value(2), Value(10)},
      {Value(-4), Value(10)},
      {Value(4), Value(-8)},
      {Value(4), Value(10)},
  };
  ProgressLine line;
  for (const auto& [current, total] : calls) {
    SCOPED_TRACE(current.str() + " of " + total.str());
    EXPECT_EQ(line.Text(current, total), ProgressText(current, total));
  }
}

TEST(ProgressLine, WritesAsShowLine) {
  Terminal terminal;
  terminal.console.SetCursor({5, 40});
  ProgressLine line;
  for (int row = 1; row <= 3; ++row) line.Show(terminal.console, Value(row), Value(3));
  EXPECT_EQ(terminal.Row(5), "        100.00%");
  EXPECT_EQ(terminal.screen.cursor(), (Position{5, 15}));
}

// Between two rows of the same text something else writes over the line or
// moves the cursor: the line is drawn again, as ShowLine would.
TEST(ProgressLine, DrawsItselfAgainAfterOtherOutput) {
  struct Case {
    const char* name;
    void (*between)(Console& console);
    const char* row5;
  };
  const Case cases[] = {
      {"nothing", [](Console&) {}, "         33.33%"},
      {"text over the line",
       [](Console& console) {
         console.WriteAt({5, 3}, "xyz");
       },
       "         33.33%"},
      {"text behind it", [](Console& console) { console.Write("!"); }, "         33.33%!"},
      {"the cursor moved",
       [](Console& console) {
         console.SetCursor({5, 0});
       },
       "         33.33%"},
      {"a new line", [](Console& console) { console.NewLine(); }, "         33.33%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Terminal terminal;
    terminal.console.SetCursor({5, 0});
    ProgressLine line;
    line.Show(terminal.console, Value(1), Value(3));
    c.between(terminal.console);
    const Position at = terminal.console.Cursor();
    line.Show(terminal.console, Value(1), Value(3));
    EXPECT_EQ(terminal.Row(5), c.row5);
    EXPECT_EQ(terminal.screen.cursor(), (Position{at.row, 15}));
  }
}

}  // namespace
}  // namespace quellar::app

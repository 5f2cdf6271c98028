// The clipboard's rules: what may be done while it is open or closed, what
// text it keeps, and the sequence the spreadsheet export runs per block.
#include "quellar/platform/clipboard.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace quellar::platform::clipboard {
namespace {

// Handed to Open() where a step names an owner; nothing here creates or checks a window behind it.
constexpr std::uintptr_t kWindow = 0x1f2e;

// Each case starts from a closed clipboard without content.
void Reset() {
  // Empty() fails on a closed clipboard, so Open() has to come first. This also works when a
  // failed case left the clipboard open: a second Open() succeeds, and the one Close() ends both.
  Open();
  Empty();
  Close();
}

TEST(Clipboard, FollowsTheDesktopRules) {
  enum class Op { kOpen, kOpenOwned, kEmpty, kSet, kClose };
  struct Step {
    Op op;
    bool result;
    // Read by kSet alone; the other steps leave it out.
    std::string text = {};
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    // std::nullopt means no text at all, which the cases keep apart from the empty text that
    // SetText() can store.
    std::optional<std::string> text;
  };
  // The case with a zero byte builds its string with the length 5, because a plain literal would
  // already end at "ab" and the cut would go untested.
  const Case cases[] = {
      {"nothing to do while closed", {{Op::kSet, false, "x"}, {Op::kEmpty, false}, {Op::kClose, false}}, std::nullopt},
      {"open, empty, set, close",
       {{Op::kOpen, true}, {Op::kEmpty, true}, {Op::kSet, true, "1\tab\t\r\n"}, {Op::kClose, true}},
       "1\tab\t\r\n"},
      {"an empty text is a text",
       {{Op::kOpen, true}, {Op::kEmpty, true}, {Op::kSet, true, ""}, {Op::kClose, true}},
       ""},
      {"a zero byte ends the text",
       {{Op::kOpen, true}, {Op::kSet, true, std::string("ab\0cd", 5)}, {Op::kClose, true}},
       "ab"},
      {"setting again replaces",
       {{Op::kOpen, true}, {Op::kSet, true, "one"}, {Op::kSet, true, "two"}, {Op::kClose, true}},
       "two"},
      {"emptying removes the text",
       {{Op::kOpen, true}, {Op::kSet, true, "x"}, {Op::kEmpty, true}, {Op::kClose, true}},
       std::nullopt},
      {"the text outlives the close",
       {{Op::kOpen, true}, {Op::kSet, true, "kept"}, {Op::kClose, true}, {Op::kEmpty, false}},
       "kept"},
      {"a second open succeeds and one close closes",
       {{Op::kOpenOwned, true}, {Op::kOpen, true}, {Op::kClose, true}, {Op::kClose, false}, {Op::kSet, false, "late"}},
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      SCOPED_TRACE(i);
      const Step& step = c.steps[i];
      bool result = false;
      switch (step.op) {
        case Op::kOpen:
          result = Open();
          break;
        case Op::kOpenOwned:
          result = Open(kWindow);
          break;
        case Op::kEmpty:
          result = Empty();
          break;
        case Op::kSet:
          result = SetText(step.text);
          break;
        case Op::kClose:
          result = Close();
          break;
      }
      EXPECT_EQ(result, step.result);
    }
    // Every case ends with the clipboard closed, so this also shows that reading needs no Open().
    EXPECT_EQ(GetText(), c.text);
  }
}

TEST(Clipboard, CarriesEachBlockOfTheSpreadsheetExport) {
  Reset();
  ASSERT_TRUE(Open(kWindow));
  for (const std::string block : {"1\tone\t\r\n2\ttwo\t\r\n", "3\tthree\t\r\n"}) {
    SCOPED_TRACE(block);
    // In the first pass the clipboard is already open for kWindow, so this is a second open and
    // the Close() below ends both. The second pass starts closed.
    EXPECT_TRUE(Open());
    EXPECT_TRUE(Empty());
    EXPECT_TRUE(SetText(block));
    EXPECT_TRUE(Close());
    EXPECT_EQ(GetText(), block);  // what the paste reads
    EXPECT_TRUE(Open());
    EXPECT_TRUE(Empty());
    EXPECT_TRUE(Close());
    EXPECT_EQ(GetText(), std::nullopt);
  }
}

}  // namespace
}  // namespace quellar::platform::clipboard

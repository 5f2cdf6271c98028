// The four clipboard functions: their arguments and logical results, the
// sequence the spreadsheet export runs for each block of rows, and the
// functions reached by the names the system gives them.
#include "quellar/export/clipboard_functions.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "quellar/platform/clipboard.h"

namespace quellar {
namespace {

// Each case starts from a closed clipboard without content.
void Reset() {
  // Emptying is refused while the clipboard is closed, so it has to stand between open and close.
  // The open also succeeds on a clipboard that a test left open.
  OpenClipboard();
  EmptyClipboard();
  CloseClipboard();
}

TEST(ClipboardFunctions, ResultsAndTheTextLeftOnTheClipboard) {
  enum class Op { kOpen, kEmpty, kSet, kClose };
  // One call and the logical value it must return. The argument counts for kOpen and kSet; the
  // other two operations ignore it.
  struct Step {
    Op op;
    Value argument;
    Value result;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    // No value means there is no text on the clipboard, which differs from an empty text that was
    // set.
    std::optional<std::string> text;  // what a pasting application reads afterwards
  };
  const Value yes(true), no(false);
  // Arguments of the wrong type are not refused: an owner that is no number is passed over, and
  // the number 12 as text is stored as "". The text "ab", zero byte, "cd" is given with its length
  // 5, yet just "ab" can be read back.
  const Case cases[] = {
      {"open without owner, empty, set, close",
       {{Op::kOpen, {}, yes}, {Op::kEmpty, {}, yes}, {Op::kSet, Value("1\tAnn\r\n"), yes}, {Op::kClose, {}, yes}},
       "1\tAnn\r\n"},
      {"an empty text on an emptied clipboard",
       {{Op::kOpen, {}, yes}, {Op::kEmpty, {}, yes}, {Op::kSet, Value(""), yes}, {Op::kClose, {}, yes}},
       ""},
      {"a window handle as owner",
       {{Op::kOpen, Value(4242), yes}, {Op::kSet, Value("x"), yes}, {Op::kClose, {}, yes}},
       "x"},
      {"an owner that is no number opens without owner",
       {{Op::kOpen, Value("window"), yes}, {Op::kSet, Value("y"), yes}, {Op::kClose, {}, yes}},
       "y"},
      {"a text that is no text is the empty text",
       {{Op::kOpen, {}, yes}, {Op::kSet, Value(12), yes}, {Op::kClose, {}, yes}},
       ""},
      {"NIL is the empty text too", {{Op::kOpen, {}, yes}, {Op::kSet, {}, yes}, {Op::kClose, {}, yes}}, ""},
      {"a zero byte ends the text",
       {{Op::kOpen, {}, yes}, {Op::kSet, Value(std::string("ab\0cd", 5)), yes}, {Op::kClose, {}, yes}},
       "ab"},
      {"nothing can be done while closed",
       {{Op::kSet, Value("z"), no}, {Op::kEmpty, {}, no}, {Op::kClose, {}, no}},
       std::nullopt},
      {"emptying removes the text",
       {{Op::kOpen, {}, yes}, {Op::kSet, Value("gone"), yes}, {Op::kEmpty, {}, yes}, {Op::kClose, {}, yes}},
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    for (size_t i = 0; i < c.steps.size(); ++i) {
      SCOPED_TRACE(i);
      const Step& step = c.steps[i];
      Value result;
      switch (step.op) {
        case Op::kOpen:
          // A NIL argument here stands for a call without an argument, so both ways of calling are
          // covered.
          result = step.argument.isNil() ? OpenClipboard() : OpenClipboard(step.argument);
          break;
        case Op::kEmpty:
          result = EmptyClipboard();
          break;
        case Op::kSet:
          result = SetClipboardData(step.argument);
          break;
        case Op::kClose:
          result = CloseClipboard();
          break;
      }
      EXPECT_EQ(result, step.result);
    }
    // Read through the platform layer and not through the functions under test, after the last
    // step has left the clipboard closed.
    EXPECT_EQ(platform::clipboard::GetText(), c.text);
  }
}

TEST(ClipboardFunctions, TheSpreadsheetExportsSequenceForEachBlock) {
  Reset();
  // The export opens the clipboard with the application's window first and
  // then, per block, without owner: the second open succeeds.
  EXPECT_EQ(OpenClipboard(Value(0x1f2e)), Value(true));
  // In the first round the clipboard is still open from the call above; in the second it was
  // closed at the end of the round before. The open must succeed in both.
  for (const char* block : {"1\tAnn\r\n2\tBob\r\n", "3\tCy\r\n"}) {
    SCOPED_TRACE(block);
    EXPECT_EQ(OpenClipboard(), Value(true));
    EXPECT_EQ(EmptyClipboard(), Value(true));
    EXPECT_EQ(SetClipboardData(Value(block)), Value(true));
    EXPECT_EQ(CloseClipboard(), Value(true));
    EXPECT_EQ(platform::clipboard::GetText(), std::string(block));  // what the paste reads
    // The second half of a round clears the clipboard after the paste, so no text of one block is
    // left when the next begins.
    EXPECT_EQ(OpenClipboard(), Value(true));
    EXPECT_EQ(EmptyClipboard(), Value(true));
    EXPECT_EQ(CloseClipboard(), Value(true));
    EXPECT_EQ(platform::clipboard::GetText(), std::nullopt);
  }
}

TEST(ClipboardFunctions, ReachedByTheirDoubleUnderscoreNames) {
  Reset();
  struct Case {
    const char* name;
    Args args;
    Value result;
  };
  // The names are matched without regard to case. The rows share one clipboard and depend on their
  // order: the second close returns false because the first has already closed it.
  const Case cases[] = {
      {"__OPENCLIPBOARD", {Value(0x1f2e)}, Value(true)},
      {"__emptyclipboard", {}, Value(true)},
      {"__SetClipboardData", {Value("by name")}, Value(true)},
      {"__CLOSECLIPBOARD", {}, Value(true)},
      {"__CLOSECLIPBOARD", {}, Value(false)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Value function = ClipboardFunction(c.name);
    // Stops the test here if the name was not found, as the result would then be NIL and not
    // something to call.
    ASSERT_TRUE(function.isCallback());
    EXPECT_EQ(function.call(c.args), c.result);
  }
  EXPECT_EQ(platform::clipboard::GetText(), std::string("by name"));
  // The two leading underscores are part of the name, and a name outside the four gives NIL
  // instead of an error.
  EXPECT_TRUE(ClipboardFunction("OPENCLIPBOARD").isNil());
  EXPECT_TRUE(ClipboardFunction("__GETCLIPBOARDDATA").isNil());
}

}  // namespace
}  // namespace quellar

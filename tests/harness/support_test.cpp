// The test helpers themselves: what RunCommand reports, that ShellQuote
// survives the shell, and that TempDir cleans up after itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"

namespace quellar::test {
namespace {

// Runs small shell commands and temporary directories through the helpers that other tests build
// on. Only standard output is captured, and a command ended by a signal reports 128 plus the
// signal's number, so SIGTERM gives 143.
TEST(RunCommand, ReportsOutputAndExitStatus) {
  struct Case {
    const char* command;
    std::string output;
    int exit_status;
  };
  const Case cases[] = {
      {"printf 'a\\nb'", "a\nb", 0},
      {"printf x; exit 3", "x", 3},
      {"echo hidden >&2; exit 1", "", 1},
      {"kill -TERM $$", "", 128 + 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    const CommandResult result = RunCommand(c.command);
    EXPECT_EQ(result.output, c.output);
    EXPECT_EQ(result.exit_status, c.exit_status);
  }
}

TEST(ShellQuote, PassesTextThroughTheShellUnchanged) {
  for (const std::string text : {"", "plain", "it's", "''", "$HOME `id` \"q\" \\ *", "a\nb"}) {
    SCOPED_TRACE(text);
    // With %s, printf adds no line end and leaves backslashes alone, so a difference can only come
    // from the quoting or the capture.
    EXPECT_EQ(RunCommand("printf %s " + ShellQuote(text)).output, text);
  }
}

TEST(TempDir, IsEmptyAndRemovedWithItsContents) {
  std::filesystem::path kept;
  {
    const TempDir dir;
    kept = dir.path();
    ASSERT_TRUE(std::filesystem::is_directory(kept));
    EXPECT_TRUE(std::filesystem::is_empty(kept));
    // A nested file makes sure that removal goes down the tree, as removing a directory that is
    // not empty would fail.
    std::filesystem::create_directory(dir / "sub");
    std::ofstream(dir / "sub" / "file.txt") << "data";
  }
  EXPECT_FALSE(std::filesystem::exists(kept));
}

}  // namespace
}  // namespace quellar::test

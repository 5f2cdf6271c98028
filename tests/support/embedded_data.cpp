/*
 * Installs a data directory with a shell command and derives the server's options from its path,
 * with function-local statics keeping one directory and one option list per process.
 */
#include "tests/support/embedded_data.h"

#include <gtest/gtest.h>

#include "tests/support/run_command.h"

namespace quellar::test {

std::filesystem::path InstalledDataDirectory(const TempDir& dir) {
  const std::filesystem::path data = dir / "data";
  std::filesystem::create_directories(dir / "tmp");
  const CommandResult installed = RunCommand("mariadb-install-db --no-defaults --datadir=" + ShellQuote(data.string()) +
                                             " --tmpdir=" + ShellQuote((dir / "tmp").string()) +
                                             " --auth-root-authentication-method=normal --skip-test-db 2>&1");
  // A non-void function cannot use ASSERT_EQ, so a failed install is recorded and the path is
  // still returned.
  EXPECT_EQ(installed.exit_status, 0) << "mariadb-install-db failed:\n" << installed.output;
  return data;
}

std::vector<std::string> EmbeddedOptions(const std::filesystem::path& data) {
  // For dir/data this is dir/tmp, which the install may have made already; an existing directory
  // is no error.
  std::filesystem::create_directories(data.parent_path() / "tmp");
  return {"--no-defaults",
          "--datadir=" + data.string(),
          "--tmpdir=" + (data.parent_path() / "tmp").string(),
          "--character-set-server=utf8mb4",
          "--collation-server=utf8mb4_general_ci",
          "--innodb-buffer-pool-size=32M"};
}

const TempDir& ProcessDirectory() {
  static const TempDir dir;
  return dir;
}

const std::vector<std::string>& ProcessEmbeddedOptions() {
  // A failed install is not retried: later calls return the same list.
  static const std::vector<std::string> options = EmbeddedOptions(InstalledDataDirectory(ProcessDirectory()));
  return options;
}

}  // namespace quellar::test

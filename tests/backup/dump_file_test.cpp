// A dump that cannot be written whole is reported with its file name and
// leaves the target as it was, with nothing written beside it.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "tests/backup/backup_fixture.h"
#include "tests/support/file_size_limit.h"

namespace quellar::test {
namespace {

// Makes Backup fail because it cannot create or finish its file, then checks the error record, the
// last callback and the directory. Files() lists the names in the test's directory, sorted because
// a directory iterator promises no order, so a leftover beside the target shows up as an extra
// name. A last run without the size limit shows that the same dump can be written.
class DumpFileTest : public BackupFixture {
 protected:
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(DumpFileTest, FailedWritesAreReportedAndLeaveNoPartialFile) {
  Exec("CREATE TABLE t (id INT PRIMARY KEY, v VARCHAR(100))");
  // 1000 values of 100 characters make over 100000 bytes, so a limit of 50000 is met in the middle
  // of the dump.
  Exec("INSERT INTO t SELECT seq, REPEAT('x', 100) FROM seq_1_to_1000");
  WriteFile(DumpPath("old.sql"), "the dump of yesterday");
  struct Case {
    const char* name;
    std::string file;
    bool sizeLimit;
    std::string reason;
  };
  const Case cases[] = {
      {"no such directory", DumpPath("missing/dump.sql"), false, "No such file or directory"},
      {"cut short, new file", DumpPath("new.sql"), true, "File too large"},
      {"cut short, replacing a dump", DumpPath("old.sql"), true, "File too large"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    errors_.clear();
    backupCalls_.clear();
    {
      // The inner block ends the limit's life before the checks below; without a limit the
      // optional stays empty.
      std::optional<FileSizeLimit> limit;
      if (c.sizeLimit) limit.emplace(50000);
      EXPECT_FALSE(srv_->Backup(List({Value("t")}), Value(c.file), kNil, Value(true)));
    }
    EXPECT_EQ(errors_.records(), std::vector<ErrorRecord>{Internal(9031, c.file + ": " + c.reason)});
    EXPECT_EQ(backupCalls_.back(), "3|" + c.file) << "reported after the dump was assembled";
    EXPECT_EQ(Files(), (std::vector<std::string>{"old.sql"}));
    EXPECT_EQ(FileText(DumpPath("old.sql")), "the dump of yesterday");
  }
  // Without the limit the same dump replaces the old one.
  EXPECT_FALSE(srv_->Backup(List({Value("t")}), Value(DumpPath("old.sql")), kNil, Value(true)));
  EXPECT_EQ(Files(), (std::vector<std::string>{"old.sql"}));
  EXPECT_GT(FileText(DumpPath("old.sql")).size(), 100000u);
}

}  // namespace
}  // namespace quellar::test

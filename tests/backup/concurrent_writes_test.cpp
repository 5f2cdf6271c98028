// A backup taken while another connection deletes and inserts rows in the
// middle of its reading holds the table as it was at one moment: the rows it
// had when the table's backup began, none twice and none missing.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

#include "tests/backup/backup_fixture.h"
#include "tests/support/run_command.h"

extern char** environ;

namespace quellar::test {
namespace {

// A shell command run in a process of its own, beside the test.
class Background {
 public:
  explicit Background(const std::string& command) {
    const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
    if (posix_spawn(&pid_, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = -1;
  }
  ~Background() { Wait(); }
  /// Waits up to `limit` for the command to end; true when it has.
  bool WaitFor(std::chrono::milliseconds limit) {
    for (auto end = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < end;) {
      if (Poll(WNOHANG)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return Poll(WNOHANG);
  }
  /// Its exit status, once it has ended.
  int Wait() {
    Poll(0);
    return status_;
  }

 private:
  bool Poll(int options) {
    if (pid_ <= 0) return true;
    int status = 0;
    if (waitpid(pid_, &status, options) != pid_) return false;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    pid_ = 0;
    return true;
  }
  pid_t pid_ = -1;
  int status_ = -1;
};

struct EngineCase {
  const char* engine;
  bool writerWaits;  // the writer cannot change the table before the backup has read it
};

void PrintTo(const EngineCase& c, std::ostream* os) { *os << c.engine; }

class ConcurrentWritesTest : public BackupFixture, public ::testing::WithParamInterface<EngineCase> {};

TEST_P(ConcurrentWritesTest, BackupHoldsTheTableAsItWasWhenItsBackupBegan) {
  Exec(std::string("CREATE TABLE t (id INT PRIMARY KEY, v VARCHAR(20)) ENGINE=") + GetParam().engine);
  Exec("INSERT INTO t SELECT seq, CONCAT('row ', seq) FROM seq_1_to_3000");
  const std::vector<std::string> before = Rows("t");
  const std::string sumBefore = Checksum("t");

  // Once 500 rows have been read, another connection takes the first and
  // the last 100 rows away: a read without a snapshot or a lock would then
  // miss the last ones.
  const TestServer at = address_;
  const std::string writer = "MYSQL_PWD=" + ShellQuote(at.password) +
                             " mariadb --no-defaults --protocol=TCP --host=" + ShellQuote(at.host) +
                             " --port=" + std::to_string(at.port) + " --user=" + ShellQuote(at.user) + " " +
                             ShellQuote(Database()) + " -e \"DELETE FROM t WHERE id <= 100 OR id > 2900\"";
  std::unique_ptr<Background> changes;
  bool changedDuringBackup = false;
  srv_->bOnBackUp = Value::NewCallback([&](Args& a) {
    if (Arg(a, 0).asInt() == 5 && Arg(a, 2).asInt() == 500) {
      changes = std::make_unique<Background>(writer);
      changedDuringBackup = changes->WaitFor(std::chrono::milliseconds(GetParam().writerWaits ? 1000 : 30000));
    }
    return Value();
  });
  ASSERT_FALSE(srv_->Backup(List({Value("t")}), Value(DumpPath())));
  ASSERT_TRUE(changes);
  EXPECT_EQ(changedDuringBackup, !GetParam().writerWaits);
  EXPECT_EQ(changes->Wait(), 0);
  ASSERT_NE(Rows("t"), before) << "the other connection changed the table";
  EXPECT_TRUE(errors_.records().empty());

  Exec("TRUNCATE TABLE t");
  ASSERT_TRUE(srv_->Restore(Value(DumpPath())));
  EXPECT_EQ(Rows("t"), before);
  EXPECT_EQ(Checksum("t"), sumBefore);
  EXPECT_TRUE(errors_.records().empty());
}

INSTANTIATE_TEST_SUITE_P(Engines, ConcurrentWritesTest,
                         ::testing::Values(EngineCase{"InnoDB", false}, EngineCase{"MyISAM", true},
                                           EngineCase{"Aria", true}),
                         [](const auto& info) { return std::string(info.param.engine); });

}  // namespace
}  // namespace quellar::test

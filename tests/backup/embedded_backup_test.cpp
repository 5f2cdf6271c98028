// Backup and Restore over the embedded server: the streamed reads of the
// embedded library write the same dump, byte for byte, as those of a
// connection to a server holding the same tables; the dump restores; and a
// stop part-way (which is never sent to the embedded server as an
// interruption: its rows are in the process already) ends the backup with
// nothing written and the connection free.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "quellar/server/server.h"
#include "tests/backup/backup_fixture.h"
#include "tests/support/embedded_data.h"

namespace quellar::test {
namespace {

// Rows of a recursive count (within the servers' 1,000 iterations), which both
// servers make alike, in an order that
// is neither the key's nor the count's.
const char* const kTables[] = {
    "CREATE TABLE keyed (id INT PRIMARY KEY, v VARCHAR(20), d DECIMAL(12,3), b BLOB) ENGINE=InnoDB",
    "INSERT INTO keyed SELECT (n * 389) % 991, CONCAT('it''s \\\\ ', n), n / 7, UNHEX(HEX(n * 7919)) FROM "
    "(WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < 990) SELECT n FROM s) AS s",
    "CREATE TABLE keyless (n INT, t TEXT, at DATETIME(6)) ENGINE=InnoDB",
    "INSERT INTO keyless SELECT n % 17, REPEAT('ñ', n % 9), '2020-02-29 23:59:59.123456' FROM "
    "(WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < 900) SELECT n FROM s) AS s "
    "ORDER BY (n * 211) % 900",
    "CREATE TABLE heap (a INT, v CHAR(3)) ENGINE=MyISAM",
    "INSERT INTO heap VALUES (2, 'x'), (1, NULL), (3, '')",
};

Value ProcessOptionsArray() {
  Value options = Value::NewArray();
  for (const std::string& option : ProcessEmbeddedOptions()) options.push(Value(option));
  return options;
}

class EmbeddedBackupTest : public BackupFixture {
 protected:
  void SetUp() override {
    BackupFixture::SetUp();
    embedded_ = TQuellarSrv::Embedded(Value(), ProcessOptionsArray(), Value::NewArray({Value("quellar_test")}));
    ASSERT_FALSE(embedded_->lError);
    ASSERT_TRUE(embedded_->SqlQuery("CREATE DATABASE IF NOT EXISTS `" + Database() + "`"));
    ASSERT_TRUE(embedded_->SelectDB(Value(Database())));
    for (const char* table : {"keyed", "keyless", "heap"})
      ASSERT_TRUE(embedded_->SqlQuery(std::string("DROP TABLE IF EXISTS ") + table));
    for (const char* s : kTables) {
      Exec(s);
      ASSERT_TRUE(embedded_->SqlQuery(s)) << s;
    }
  }
  void TearDown() override {
    if (embedded_) embedded_->End();
    BackupFixture::TearDown();
  }

  static Value Tables() { return Value::NewArray({Value("keyed"), Value("keyless"), Value("heap")}); }

  std::shared_ptr<TQuellarSrv> embedded_;
};

TEST_F(EmbeddedBackupTest, DumpsAsAServerConnectionDoesAndRestores) {
  ASSERT_FALSE(
      srv_->Backup(Tables(), Value(DumpPath("remote.sql")), Value(true), kNil, Value(7), kNil, Value("-- end\r\n")));
  ASSERT_FALSE(embedded_->Backup(Tables(), Value(DumpPath("embedded.sql")), Value(true), kNil, Value(7), kNil,
                                 Value("-- end\r\n")));
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
  const std::string dump = FileText(DumpPath("embedded.sql"));
  EXPECT_GT(dump.size(), 40000u);
  EXPECT_EQ(dump, FileText(DumpPath("remote.sql")));

  for (const char* table : {"keyed", "keyless", "heap"})
    ASSERT_TRUE(embedded_->SqlQuery(std::string("DROP TABLE ") + table));
  ASSERT_TRUE(embedded_->Restore(Value(DumpPath("embedded.sql"))));
  EXPECT_EQ(embedded_->nRestoreErrors, 0);
  ASSERT_FALSE(embedded_->Backup(Tables(), Value(DumpPath("again.sql")), Value(true), kNil, Value(7), kNil,
                                 Value("-- end\r\n")));
  EXPECT_EQ(FileText(DumpPath("again.sql")), dump);
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
}

TEST_F(EmbeddedBackupTest, AStopPartWayWritesNothingAndLeavesTheConnectionFree) {
  Value stop(false);
  embedded_->bOnBackUp = Value::NewCallback([&stop](Args& a) {
    if (Arg(a, 0).asInt() == 5) stop = Value(true);
    return Value();
  });
  const std::string target = DumpPath("stopped.sql");
  EXPECT_TRUE(embedded_->Backup(Tables(), Value(target), kNil, kNil, kNil, kNil, kNil, &stop));
  EXPECT_FALSE(std::filesystem::exists(target));
  EXPECT_TRUE(embedded_->SqlQuery("DO 1"));
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
}

}  // namespace
}  // namespace quellar::test

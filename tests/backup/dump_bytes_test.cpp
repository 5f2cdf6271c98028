// The bytes of a dump, compared with a dump recorded of the same tables:
// every column type, hostile names, keys of one and several columns, tables
// without a key or with a key whose order is not the rows' order in the
// file, in both storage kinds, taken under both settings of the caller's
// SQL mode. Readers and tools that compare dumps rely on these bytes.
#include <gtest/gtest.h>

#include "tests/backup/backup_fixture.h"
#include "tests/backup/hostile_tables.h"

namespace quellar::test {
namespace {

// Filled in an order that is neither the key's nor the insertion's reverse,
// so that the rows' order in the dump tells how they were read.
const char* const kTables[] = {
    "CREATE TABLE heap_innodb (n INT, t VARCHAR(20), d DATE) ENGINE=InnoDB",
    "INSERT INTO heap_innodb SELECT seq % 17, CONCAT('row ', (seq * 7919) % 1300), "
    "DATE_ADD('2020-01-01', INTERVAL seq % 400 DAY) FROM seq_1_to_1300 ORDER BY (seq * 389) % 1300",
    "CREATE TABLE heap_myisam (n INT, t VARCHAR(20)) ENGINE=MyISAM",
    "INSERT INTO heap_myisam SELECT seq % 5, CONCAT('it''s ', seq) FROM seq_1_to_1100 ORDER BY (seq * 211) % 1100",
    "CREATE TABLE composite (a VARCHAR(10), b INT, v DOUBLE, PRIMARY KEY (a, b)) ENGINE=InnoDB",
    "INSERT INTO composite SELECT ELT(seq % 4 + 1, 'b', 'A', 'it''s', 'ñ'), seq, seq / 7 FROM seq_1_to_1200 "
    "ORDER BY (seq * 577) % 1200",
    "CREATE TABLE keyed_myisam (id INT PRIMARY KEY, v VARCHAR(12)) ENGINE=MyISAM",
    "INSERT INTO keyed_myisam SELECT (seq * 613) % 1051, CONCAT('v', seq) FROM seq_1_to_1051",
    "CREATE TABLE float_key (f FLOAT PRIMARY KEY, v INT) ENGINE=MyISAM",
    "INSERT INTO float_key SELECT ((seq * 97) % 700) / 8, seq FROM seq_1_to_700",
    "CREATE TABLE prefix_key (a TEXT, v INT, PRIMARY KEY (a(2))) ENGINE=InnoDB",
    "INSERT INTO prefix_key SELECT CONCAT(seq % 90 + 10, 'x', seq), seq FROM seq_1_to_90",
    "CREATE TABLE hash_key (a INT PRIMARY KEY, v INT) ENGINE=MEMORY",
    "INSERT INTO hash_key SELECT (seq * 31) % 601, seq FROM seq_1_to_601",
    "CREATE TABLE invisible (h INT INVISIBLE, v VARCHAR(5), g INT AS (h + 1) VIRTUAL)",
    "INSERT INTO invisible (h, v) SELECT seq, 'x' FROM seq_1_to_3",
    "CREATE TABLE empty_table (id INT PRIMARY KEY)",
};

class DumpBytesTest : public BackupFixture {};

TEST_F(DumpBytesTest, EveryKindOfTableDumpsAsRecorded) {
  CaseSensitivity exact(true);
  std::vector<Value> names;
  std::vector<HostileTable> tables = HostileNameTables();
  tables.insert(tables.begin(), EveryTypeTable());
  for (const HostileTable& t : tables) {
    for (const std::string& s : t.statements) Exec(s);
    names.emplace_back(t.name);
  }
  for (const char* s : kTables) {
    Exec(s);
    const std::string text(s);
    if (text.rfind("CREATE TABLE ", 0) == 0) names.emplace_back(text.substr(13, text.find(' ', 13) - 13));
  }
  const std::string expected = FileText(QUELLAR_RECORDED_DUMP);
  ASSERT_FALSE(expected.empty());
  for (const char* mode : {"@@GLOBAL.sql_mode", "'ANSI_QUOTES,NO_BACKSLASH_ESCAPES'"}) {
    SCOPED_TRACE(mode);
    ASSERT_TRUE(srv_->SqlQuery(std::string("SET SESSION sql_mode = ") + mode));
    ASSERT_FALSE(
        srv_->Backup(Value::NewArray(names), Value(DumpPath()), kNil, Value(true), kNil, kNil, Value("-- end\r\n")));
    EXPECT_TRUE(FileText(DumpPath()) == expected) << "the dump differs from the recorded one";
  }
  EXPECT_EQ(errors_.records(), std::vector<ErrorRecord>{});
}

}  // namespace
}  // namespace quellar::test

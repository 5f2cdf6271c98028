// Round trips under both settings of NO_BACKSLASH_ESCAPES at backup and at
// restore: hostile values and names come back byte for byte, no line of the
// dump holds more than one statement, and the session of either side is set
// back afterwards.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/backup/backup_fixture.h"
#include "tests/backup/hostile_tables.h"

namespace quellar::test {
namespace {

struct Modes {
  const char* name;
  bool backupNoBackslash;
  bool restoreNoBackslash;
};

void PrintTo(const Modes& m, std::ostream* os) { *os << m.name; }

// The lines a dump may hold: markers, comments, empty lines, its settings
// line and the statements it writes, each at the start of its line.
bool IsDumpLine(const std::string& line) {
  for (const char* head :
       {"** ", "--", "SET SESSION sql_mode = ", "CREATE DATABASE IF NOT EXISTS `", "DROP TABLE IF EXISTS `",
        "CREATE TABLE `", "LOCK TABLES `", "INSERT INTO `", "UNLOCK TABLES", "EXECUTE IMMEDIATE X'"})
    if (line.rfind(head, 0) == 0) return true;
  return line.empty();
}

class SqlModesTest : public BackupFixture, public ::testing::WithParamInterface<Modes> {
 protected:
  // The server's own mode, with NO_BACKSLASH_ESCAPES added when asked.
  void SetMode(bool noBackslash) {
    ASSERT_TRUE(
        srv_->SqlQuery(std::string("SET SESSION sql_mode = ") +
                       (noBackslash ? "CONCAT(@@GLOBAL.sql_mode, ',NO_BACKSLASH_ESCAPES')" : "@@GLOBAL.sql_mode") +
                       ", time_zone = '+05:30'"));
  }
  std::string Session() {
    auto q = srv_->Query(
        "SELECT CONCAT_WS('|', @@SESSION.sql_mode, @@SESSION.character_set_client, "
        "@@SESSION.collation_connection, IFNULL(@@SESSION.character_set_results, 'NULL'), "
        "@@SESSION.time_zone, @@SESSION.foreign_key_checks)");
    std::string s = q->FieldGet(Value(1)).text();
    q->End();
    return AllTrim(s);
  }

  void RoundTrip(const std::vector<HostileTable>& tables) {
    std::vector<Value> names;
    std::vector<std::string> sums;
    std::vector<std::vector<std::string>> rows;
    for (const HostileTable& t : tables) {
      for (const std::string& s : t.statements) Exec(s);
      names.emplace_back(t.name);
      sums.push_back(Checksum(t.name));
      rows.push_back(Rows(t.name));
      ASSERT_FALSE(rows.back().empty()) << t.name;
    }
    Exec("CREATE TABLE victim (id INT)");
    Exec("INSERT INTO victim VALUES (7)");

    SetMode(GetParam().backupNoBackslash);
    const std::string backupSession = Session();
    ASSERT_FALSE(srv_->Backup(Value::NewArray(names), Value(DumpPath()), Value(true)));
    EXPECT_EQ(Session(), backupSession) << "the backup sets the session back";
    const std::string dump = FileText(DumpPath());
    for (const std::string& line : Lines(dump)) EXPECT_TRUE(IsDumpLine(line)) << line;

    for (const HostileTable& t : tables) Exec("DROP TABLE " + Identifier(t.name));
    ASSERT_TRUE(srv_->SelectDB(Value("information_schema")));
    SetMode(GetParam().restoreNoBackslash);
    const std::string restoreSession = Session();
    restoreCalls_.clear();
    ASSERT_TRUE(srv_->Restore(Value(DumpPath())));
    EXPECT_EQ(Session(), restoreSession) << "the restore sets the session back";
    EXPECT_EQ(srv_->cDBName, Database());
    for (size_t i = 0; i < tables.size(); ++i) {
      SCOPED_TRACE(tables[i].name);
      EXPECT_EQ(Checksum(tables[i].name), sums[i]);
      EXPECT_EQ(Rows(tables[i].name), rows[i]);
      EXPECT_TRUE(std::any_of(restoreCalls_.begin(), restoreCalls_.end(), [&](const std::string& c) {
        return c.rfind("3|" + tables[i].name + "|", 0) == 0;
      })) << "the restore names the table as it is";
    }
    EXPECT_EQ(Column("SELECT id FROM victim"), std::vector<std::string>{"7"}) << "no data ran as a statement";
    EXPECT_EQ(errors_.records(), std::vector<ErrorRecord>{});
  }
};

TEST_P(SqlModesTest, EveryTypeComesBackWhole) { RoundTrip({EveryTypeTable()}); }

TEST_P(SqlModesTest, HostileNamesComeBackWhole) {
  CaseSensitivity exact(true);  // names in capitals stay as they are
  RoundTrip(HostileNameTables());
}

INSTANTIATE_TEST_SUITE_P(Modes, SqlModesTest,
                         ::testing::Values(Modes{"DefaultToDefault", false, false},
                                           Modes{"DefaultToNoBackslash", false, true},
                                           Modes{"NoBackslashToDefault", true, false},
                                           Modes{"NoBackslashToNoBackslash", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quellar::test

// The fixture of the backup suites: a server object in a database of the
// test's own with its statements traced, a second connection to inspect and
// change the server with, a directory for the dump files, and the progress
// callbacks recorded as text.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "quellar/query/query.h"
#include "tests/backup/hostile_tables.h"
#include "tests/schema/schema_fixture.h"
#include "tests/support/temp_dir.h"

namespace quellar::test {

/// The settings line a dump holds after its header: the session it was
/// written under, which Restore sets for its own statements.
inline const std::string kSessionLine =
    "SET SESSION sql_mode = 'NO_AUTO_VALUE_ON_ZERO', character_set_client = 'utf8mb4', "
    "character_set_connection = 'utf8mb4', character_set_results = 'utf8mb4', time_zone = '+00:00', "
    "foreign_key_checks = 0\r\n";

class BackupFixture : public SchemaFixture {
 protected:
  void SetUp() override {
    SchemaFixture::SetUp();
    ASSERT_TRUE(inspector_->SelectDB(Value(Database())));
    srv_->bOnBackUp = Recorder(backupCalls_);
    srv_->bOnRestore = Recorder(restoreCalls_);
  }

  /// A callback that keeps each call's arguments as one text, "2|t|3|1".
  static Value Recorder(std::vector<std::string>& calls) {
    return Value::NewCallback([&calls](Args& a) {
      std::string call;
      for (size_t i = 0; i < a.size(); ++i)
        call += (i ? "|" : "") + (a[i].isText() ? a[i].text() : AllTrim(a[i].str()));
      calls.push_back(call);
      return Value();
    });
  }

  /// A name as a quoted identifier, for the statements of the tests.
  static std::string Quoted(const std::string& name) { return "`" + Replace(name, "`", "``") + "`"; }

  void Exec(const std::string& statement) { ASSERT_TRUE(inspector_->SqlQuery(statement)) << statement; }

  std::string DumpPath(const std::string& name = "dump.sql") const { return (dir_ / name).string(); }

  static std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }

  /// The lines of a dump, cut at CR LF.
  static std::vector<std::string> Lines(const std::string& text) { return Split(text, "\r\n"); }

  /// CHECKSUM TABLE's figure for a table of the test's database; "virtual"
  /// for a table with a VIRTUAL column, whose figure the server does not
  /// keep for the same rows (it changes from one opening of the table to the
  /// next), so that only Rows compares such a table.
  std::string Checksum(const std::string& table) {
    const std::vector<std::string> virtuals =
        Column("SELECT COUNT(*) FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = '" + Database() +
               "' AND TABLE_NAME = " + Utf8Literal(table) + " AND EXTRA LIKE '%VIRTUAL%'");
    if (virtuals != std::vector<std::string>{"0"}) return "virtual";
    auto query = inspector_->Query("CHECKSUM TABLE " + Quoted(table));
    std::string sum = query->LastRec() > 0 ? query->FieldGet(Value(2)).str() : "none";
    query->End();
    return AllTrim(sum);
  }

  /// Every row of a table, each cell as the hex of its bytes (NULL as
  /// "NULL"), ordered by the first column.
  std::vector<std::string> Rows(const std::string& table) {
    std::string cells;
    for (const std::string& column :
         Column("SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = '" + Database() +
                "' AND TABLE_NAME = " + Utf8Literal(table) + " ORDER BY ORDINAL_POSITION"))
      cells += std::string(cells.empty() ? "" : ", ") + "IFNULL(HEX(CAST(" + Quoted(column) + " AS BINARY)), 'NULL')";
    return Column("SELECT CONCAT_WS('|', " + cells + ") FROM " + Quoted(table) + " ORDER BY 1");
  }

  /// The statements traced since the last call that begin with `head`.
  std::vector<std::string> SentBeginning(const std::string& head) const {
    std::vector<std::string> found;
    for (const std::string& s : sent_)
      if (s.rfind(head, 0) == 0) found.push_back(s);
    return found;
  }

  TempDir dir_;
  std::vector<std::string> backupCalls_;
  std::vector<std::string> restoreCalls_;
};

}  // namespace quellar::test

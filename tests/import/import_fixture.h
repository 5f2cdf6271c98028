// Imports into the test server's database of the running test: table files
// built from the published layouts, and the rows read back by HEX so that
// every byte counts.
#pragma once

#include <string>
#include <vector>

#include "quellar/client/raw_row.h"
#include "quellar/import/import_table.h"
#include "tests/server/server_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/table/table_fixture.h"
#include "tests/table/table_test_support.h"

namespace quellar::test {

using table::test::FixtureMemo;
using table::test::FixtureMemoFormat;
using table::test::FixtureTable;
using table::test::LeBytes;
using table::test::Pad;

class ImportFixture : public ServerFixture {
 protected:
  /// Writes the table (and its memo file) as `name`.dbf in the test's folder.
  std::string WriteTable(const std::string& name, const FixtureTable& table, const FixtureMemo* memo = nullptr,
                         const char* memoExtension = "dbt") {
    const std::string file = (dir / (name + ".dbf")).string();
    table::test::WriteFile(file, table.bytes());
    if (memo != nullptr) table::test::WriteFile(dir / (name + "." + memoExtension), memo->bytes());
    return file;
  }

  /// The first cell of every row of a statement's result, as the server sent it.
  std::vector<std::string> FirstCells(const std::string& statement) {
    auto query = Query(statement);
    std::vector<std::string> cells;
    for (uint64_t i = 0;; ++i) {
      const RawRow row = RawRowAt(query->hResult, i);
      if (!row) break;
      cells.emplace_back(row[0].isNull() ? "NULL" : row[0].bytes());
    }
    query->End();
    return cells;
  }

  /// Every row of `table` ordered by its cells, each cell as the HEX of its
  /// text (the bytes of texts, the digits of numbers) or NULL, joined by "|".
  std::vector<std::string> HexRows(const std::string& table) {
    std::string list;
    for (const std::string& column :
         FirstCells("SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND "
                    "TABLE_NAME = '" +
                    table + "' ORDER BY ORDINAL_POSITION")) {
      list += std::string(list.empty() ? "" : ", '|', ") + "IFNULL(HEX(CONCAT(`" + column + "`)), 'NULL')";
    }
    return FirstCells("SELECT CONCAT(" + list + ") FROM `" + table + "` ORDER BY 1");
  }

  /// "name TYPE" of every column of `table`, in order.
  std::vector<std::string> ColumnTypes(const std::string& table) {
    return FirstCells(
        "SELECT CONCAT(COLUMN_NAME, ' ', COLUMN_TYPE) FROM information_schema.COLUMNS WHERE "
        "TABLE_SCHEMA = DATABASE() AND TABLE_NAME = '" +
        table + "' ORDER BY ORDINAL_POSITION");
  }

  /// The tables of the database, in order.
  std::vector<std::string> Tables() {
    std::vector<std::string> names;
    const Value list = srv_->ListTables();
    for (size_t i = 1; i <= list.size(); ++i) names.push_back(list.at(i).text());
    return names;
  }

  TempDir dir;
};

}  // namespace quellar::test

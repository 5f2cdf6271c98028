// A server object on the throwaway server in a database of the test case's
// own, a temporary directory for the workbooks, the locale the application
// starts under (en_US unless a case sets another), and what the
// spreadsheet export tests share: making an export, recording the
// callbacks' calls, reading a workbook back with an independent reader.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "quellar/core/error.h"
#include "quellar/export/export.h"
#include "quellar/query/query.h"
#include "tests/automation/excel_calls.h"
#include "tests/export/callback_calls.h"
#include "tests/server/server_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/workbook/workbook_dump.h"

namespace quellar::test {

class ExcelExportFixture : public ServerFixture {
 protected:
  /// The table of the basic cases: three rows of an INT and a VARCHAR(10).
  void MakePeople() {
    Exec("CREATE TABLE people (id INT, name VARCHAR(10))");
    Exec("INSERT INTO people VALUES (1, 'Ann'), (2, 'Bob'), (40, 'Cy')");
  }

  std::filesystem::path File(const std::string& name) const { return dir_ / name; }

  /// A spreadsheet export (type 2) of the query to the file.
  static std::shared_ptr<TQuellarExport> NewExcelExport(const std::shared_ptr<TQuellarQry>& query,
                                                        const std::filesystem::path& file, const Value& columns = {},
                                                        const Value& pictures = {}) {
    return query->Export(Value(2), Value(file.string()), columns, pictures);
  }

  /// The spreadsheet worker of a driver.
  static TQuellarToExcel& Worker(const TQuellarExport& exporter) {
    auto worker = std::dynamic_pointer_cast<TQuellarToExcel>(exporter.oExport);
    EXPECT_TRUE(worker) << "no spreadsheet worker";
    return *worker;
  }

  /// What the independent reader sees in the workbook.
  std::string Dump(const std::string& name) const { return workbook::test::DumpWorkbook(File(name)); }

  platform::automation::test::LocaleScope locale_{"en_US.UTF-8"};
  TempDir dir_;
};

}  // namespace quellar::test

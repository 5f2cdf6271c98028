// Every numeric type at its limits through the spreadsheet export: every
// value reaches its cell as a number, and openpyxl reads back the server's
// value (the nearest double where a cell cannot hold its digits).
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/excel/excel_fixture.h"
#include "tests/support/number_columns.h"
#include "tests/workbook/workbook_dump.h"

namespace quellar::test {
namespace {

// Compares the workbook's cells below the header row with the server's texts
// (tab-separated rows in a file of the workbook's name followed by ".tsv");
// prints one line per cell that is no number or another one.
constexpr const char* kCompare = R"(
import sys, openpyxl
from decimal import Decimal
sheet = openpyxl.load_workbook(sys.argv[1]).active
cells = list(sheet.iter_rows(min_row=2, values_only=True))
server = [line.rstrip('\n').split('\t') for line in open(sys.argv[1] + '.tsv')]
if len(cells) != len(server):
    print('rows', len(cells), 'server', len(server))
for r, (row, texts) in enumerate(zip(cells, server)):
    for c, text in enumerate(texts):
        value = row[c]
        if isinstance(value, bool) or not isinstance(value, (int, float)) or float(value) != float(Decimal(text)):
            print(r + 2, c + 1, 'server', text, 'cell', repr(value))
)";

class WorkbookNumberLimits : public ExcelExportFixture {};

TEST_F(WorkbookNumberLimits, EveryCellHoldsTheServersValue) {
  ForEachNumberTable(
      address_, Database(), [this](const std::string& statement) { Exec(statement); },
      [this](const std::string& name) { return File(name + ".xlsx").string() + ".tsv"; },
      [this](const std::string& name, const std::string& select) {
        const std::filesystem::path book = File(name + ".xlsx");
        NewExcelExport(Query(select), book)->Start();
        SCOPED_TRACE(name);
        EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
        EXPECT_EQ(workbook::test::RunPython(kCompare, book.string()), "");
      });
}

}  // namespace
}  // namespace quellar::test

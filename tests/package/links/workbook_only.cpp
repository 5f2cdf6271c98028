// Links quellar::workbook alone: a sheet of a text, a number and a date is
// saved, and the file is a zip container that ends with its directory.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "quellar/core/date.h"
#include "quellar/workbook/sheet_data.h"
#include "quellar/workbook/write_error.h"
#include "quellar/workbook/xlsx_writer.h"

int main(int argc, char** argv) {
  using quellar::workbook::CellContent;
  if (argc != 2) return 2;
  quellar::workbook::SheetData sheet;
  std::vector<CellContent> cells = {std::string("linked"), 42.0, quellar::Date::FromYmd(2026, 9, 14)};
  sheet.setContents(1, 1, cells);
  try {
    quellar::workbook::WriteXlsx(sheet, argv[1]);
  } catch (const quellar::workbook::WriteError& error) {
    std::printf("workbook: %s\n", error.what());
    return 1;
  }
  std::ifstream file(argv[1], std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  // A local header first; the end of central directory record, 22 bytes
  // without a comment, last.
  const bool zip =
      bytes.starts_with("PK\x03\x04") && bytes.size() >= 22 && bytes.compare(bytes.size() - 22, 4, "PK\x05\x06") == 0;
  std::printf("workbook: %s\n", zip ? "workbook saved" : "no workbook");
  return zip ? 0 : 1;
}

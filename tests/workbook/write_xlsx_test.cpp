// The workbook library on its own: a sheet filled through SheetData and
// saved by WriteXlsx, read back by openpyxl and Python's zipfile; rows sealed
// into their temporary file saved as the same bytes as rows kept in memory;
// and each failure a WriteError with its reason, leaving no file behind.
#include "quellar/workbook/xlsx_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "quellar/core/date.h"
#include "quellar/workbook/area.h"
#include "quellar/workbook/cell_style.h"
#include "quellar/workbook/cell_text.h"
#include "quellar/workbook/sheet_data.h"
#include "quellar/workbook/write_error.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/temp_dir.h"
#include "tests/workbook/workbook_dump.h"

namespace quellar::workbook {
namespace {

// Sets one attribute over an area, whatever was in force there.
void Set(SheetData& sheet, const Area& area, Attribute a, AttributeValue value) {
  sheet.apply(area, a, [&](const auto&) { return value; });
}

std::string FileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(WriteXlsx, ASheetFilledThroughItsModel) {
  const quellar::test::TempDir dir;
  SheetData sheet;
  std::vector<CellContent> first = {std::string("id"), std::string(" padded <&> "), std::string("when"),
                                    std::string("ok")};
  sheet.setContents(1, 1, first);
  sheet.setContent(2, 1, 12.5);
  sheet.setContent(2, 2, std::string("line\r\nbreak"));
  // A date where the format is General gets the date format of a typed date.
  sheet.setContent(2, 3, Date::FromYmd(2024, 3, 5));
  sheet.setContent(2, 4, true);
  sheet.setContent(3, 1, 1e20);
  sheet.setContent(4, 1, Formula{"=SUM(A2:A3)"});
  Set(sheet, Area::Rows(1, 1), Attribute::kBold, true);
  Set(sheet, Area::Columns(1, 1), Attribute::kNumberFormat, std::string("0.00"));
  Set(sheet, Area::Cell(2, 2), Attribute::kWrapText, true);
  Set(sheet, Area::Cell(2, 2), Attribute::kHorizontalAlignment, kAlignRight);
  Set(sheet, Area::Cell(4, 1), Attribute::kBorderTop, BorderLine{kLineDouble, kWeightThick});
  sheet.setWidth(2, 3, 20);
  sheet.selection = {2, 1, 4, 2};
  const std::filesystem::path file = dir / "model.xlsx";
  WriteXlsx(sheet, file.string());
  // The column's format reaches into the bold row, and the row's bold into
  // every cell of it, as the one set last wins. The carriage return is held
  // in the escaped form, which openpyxl shows as it is stored.
  EXPECT_EQ(test::DumpWorkbook(file), R"dump(column A format=0.00
columns B:C width=20
row 1 bold
A1 text "id" format=0.00 bold
B1 text " padded <&> " bold
C1 text "when" bold
D1 text "ok" bold
A2 number 12.5 format=0.00
B2 text "line_x000D_\nbreak" align=right wrap
C2 date 2024-03-05 format=yyyy-mm-dd
D2 logical TRUE
A3 number 100000000000000000000 format=0.00
A4 formula "=SUM(A2:A3)" format=0.00 top=double
selection A2:B4
)dump");
  EXPECT_EQ(test::CheckPackage(file).firstBadMember, "");
}

// Three blocks of rows, each sealed away before the next is filled, are
// saved as exactly the bytes of the same rows kept in memory.
TEST(WriteXlsx, SealedRowsAreSavedAsRowsInMemory) {
  const quellar::test::TempDir dir;
  const auto fill = [](SheetData& sheet, bool seal) {
    for (int32_t block = 0; block < 3; ++block) {
      const int32_t top = 1 + block * 400;
      if (seal) sheet.sealAbove(top);
      for (int32_t row = top; row < top + 400; ++row) {
        std::vector<CellContent> cells = {static_cast<double>(row), std::string("row ") + std::to_string(row) + "   ",
                                          Date::FromYmd(2000 + row % 30, 1 + row % 12, 1 + row % 28), row % 2 == 0};
        sheet.setContents(row, 1, cells);
      }
      Set(sheet, Area::Cell(top, 2), Attribute::kBold, true);
    }
  };
  std::string bytes[2];
  for (const bool seal : {false, true}) {
    SheetData sheet;
    fill(sheet, seal);
    const std::filesystem::path file = dir / (seal ? "sealed.xlsx" : "in-memory.xlsx");
    WriteXlsx(sheet, file.string());
    bytes[seal ? 1 : 0] = FileBytes(file);
  }
  ASSERT_FALSE(bytes[0].empty());
  EXPECT_EQ(bytes[0], bytes[1]);
  const std::string dump = test::DumpWorkbook(dir / "sealed.xlsx");
  EXPECT_NE(dump.find("A801 number 801\nB801 text \"row 801   \" bold\nC801 date 2021-10-18 format=yyyy-mm-dd\n"
                      "D801 logical FALSE\n"),
            std::string::npos)
      << dump;
  EXPECT_NE(dump.find("D1200 logical TRUE\n"), std::string::npos) << dump;
}

// Each failure of the library is a WriteError with the reason the
// spreadsheet objects report, and leaves no workbook file.
TEST(WriteXlsx, FailuresAreWriteErrors) {
  const quellar::test::TempDir dir;
  // Rows of 100 bytes of digits that compress poorly, enough to pass a 32
  // KiB limit on the file size.
  const auto fill = [](SheetData& sheet, bool seal) {
    for (int32_t row = 1; row <= 1500; ++row) {
      if (seal && row % 500 == 1) sheet.sealAbove(row);
      std::string digits;
      for (int i = 0; i < 10; ++i) digits += std::to_string((row * 7919 + i * 104729) % 1000000007);
      sheet.setContent(row, 1, digits);
    }
  };
  struct Case {
    const char* name;
    std::string path;
    std::function<void(SheetData&)> fillAndSave;
    std::string reason;
  };
  const std::string missing = (dir / "missing" / "book.xlsx").string();
  const std::string limited = (dir / "limited.xlsx").string();
  const Case cases[] = {
      {"a folder that does not exist", missing, [&](SheetData& sheet) { WriteXlsx(sheet, missing); },
       "SaveAs: cannot create " + missing + ": No such file or directory"},
      {"the file past the size limit", limited,
       [&](SheetData& sheet) {
         fill(sheet, false);
         const quellar::test::FileSizeLimit limit(32 * 1024);
         WriteXlsx(sheet, limited);
       },
       "SaveAs: " + limited + ": File too large"},
      {"sealed rows lost to the size limit", limited,
       [&](SheetData& sheet) {
         {
           const quellar::test::FileSizeLimit limit(32 * 1024);
           fill(sheet, true);
         }
         WriteXlsx(sheet, limited);
       },
       "the sheet's rows cannot be read back from their temporary file: a write to it failed: File too large"},
      {"a text longer than a cell holds", limited,
       [](SheetData& sheet) {
         sheet.setContent(7, 2, CellText(std::string(32768, 'x'), {"Value", 7, 2}));
       },
       "Value: cell B7: a text of 32,768 characters is longer than the 32,767 a cell holds"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SheetData sheet;
    try {
      c.fillAndSave(sheet);
      ADD_FAILURE() << "no WriteError";
    } catch (const WriteError& error) {
      EXPECT_EQ(std::string(error.what()), c.reason);
    }
    EXPECT_FALSE(std::filesystem::exists(c.path));
  }
}

// A save over a workbook of an earlier run writes the new file beside it and
// renames it over the old one at the end: a save that fails leaves the old
// file as it was and nothing beside it, one that succeeds keeps the old
// file's permission bits. A symbolic link keeps its place and is written
// through, as before.
TEST(WriteXlsx, ASaveOverAnOlderWorkbookReplacesItWholeOrNotAtAll) {
  const quellar::test::TempDir dir;
  const std::filesystem::path book = dir / "book.xlsx";
  const std::string old = "an older workbook";
  std::ofstream(book, std::ios::binary) << old;
  std::filesystem::permissions(book, std::filesystem::perms(0640));
  const auto filled = [] {
    auto sheet = std::make_unique<SheetData>();
    for (int32_t row = 1; row <= 1500; ++row) {
      std::string digits;
      for (int i = 0; i < 10; ++i) digits += std::to_string((row * 7919 + i * 104729) % 1000000007);
      sheet->setContent(row, 1, digits);
    }
    return sheet;
  };
  const auto entries = [&] {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) names.push_back(entry.path().filename());
    return names;
  };

  {
    const auto sheet = filled();
    const quellar::test::FileSizeLimit limit(32 * 1024);
    EXPECT_THROW(WriteXlsx(*sheet, book.string()), WriteError);
  }
  EXPECT_EQ(FileBytes(book), old);
  EXPECT_EQ(entries(), std::vector<std::string>{"book.xlsx"});

  WriteXlsx(*filled(), book.string());
  EXPECT_TRUE(FileBytes(book).starts_with("PK\x03\x04"));
  EXPECT_EQ(std::filesystem::status(book).permissions() & std::filesystem::perms::all, std::filesystem::perms(0640));
  EXPECT_EQ(entries(), std::vector<std::string>{"book.xlsx"});

  const std::filesystem::path link = dir / "link.xlsx";
  std::filesystem::create_symlink(book, link);
  SheetData small;
  small.setContent(1, 1, std::string("through the link"));
  WriteXlsx(small, link.string());
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(FileBytes(book), FileBytes(link));
}

}  // namespace
}  // namespace quellar::workbook

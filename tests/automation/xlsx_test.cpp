// The workbook files that SaveAs writes, as an independent reader sees them:
// values and their types, formats, bold rows, borders, alignment, wrapping,
// column widths, formulas and the selection.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "quellar/core/error.h"
#include "quellar/platform/automation/result.h"
#include "tests/automation/excel_calls.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/temp_dir.h"
#include "tests/workbook/workbook_dump.h"

namespace quellar::platform::automation {
namespace {

using test::Block;
using test::Call;
using test::Cell;
using test::PasteBlock;
using test::Put;
using test::StartExcel;
using workbook::test::DumpWorkbook;

// A query's columns as the export sets them up: id N(5), name C(10),
// amount N(10,2), born D, notes M, active L.
test::Report QueryReport(const char* amountFormat, std::vector<std::string> lines) {
  test::Report report;
  report.columns = {
      {"id", 'N', 5, "0"}, {"name", 'C', 10}, {"amount", 'N', 10, amountFormat}, {"born", 'D', 8, "dd/mm/yyyy"},
      {"notes", 'M', 10},  {"active", 'L', 1}};
  report.lines = std::move(lines);
  report.totals = true;
  return report;
}

// What the report of three rows holds, under any language.
constexpr const char* kQueryReport = R"dump(column A width=7 format=0 align=right
column B width=12
column C width=12 format=#,##0.00 align=right
column D width=10 format=dd/mm/yyyy align=right
column E width=254 wrap
column F width=6
row 1 bold
row 5 bold
A1 text "id" format=0 bold align=right bottom=medium
B1 text "name" bold bottom=medium
C1 text "amount" format=#,##0.00 bold align=right bottom=medium
D1 text "born" format=dd/mm/yyyy bold align=right bottom=medium
E1 text "notes" bold wrap bottom=medium
F1 text "active" bold bottom=medium
A2 number 1 format=0 align=right
B2 text "Ann       "
C2 number 1234.5 format=#,##0.00 align=right
D2 date 2024-03-05 format=dd/mm/yyyy align=right
E2 text "first line" wrap
F2 logical TRUE
A3 number 2 format=0 align=right
B3 text "Bob       "
C3 number -0.25 format=#,##0.00 align=right
D3 date 1999-12-31 format=dd/mm/yyyy align=right
F3 logical FALSE
A4 number 3 format=0 align=right bottom=medium
B4 text "          " bottom=medium
C4 number 0 format=#,##0.00 align=right bottom=medium
D4 text "    -  -  " format=dd/mm/yyyy align=right bottom=medium
E4 text "x" wrap bottom=medium
F4 logical TRUE bottom=medium
A5 formula "=SUM(A2:A4)" format=0 bold align=right
C5 formula "=SUM(C2:C4)" format=#,##0.00 bold align=right
D5 blank format=dd/mm/yyyy bold align=right
E5 blank bold wrap
)dump";

TEST(Xlsx, AReportWithHeaderAndTotals) {
  const test::LocaleScope locale("en_US.UTF-8");
  const quellar::test::TempDir dir;
  test::Report report = QueryReport("#,##0.00", {
                                                    "    1\tAnn       \t   1234.50\t2024-03-05\tfirst line\tTRUE\t",
                                                    "    2\tBob       \t     -0.25\t1999-12-31\t\tFALSE\t",
                                                    "    3\t          \t      0.00\t    -  -  \tx\tTRUE\t",
                                                });
  RecordingErrorHandler errors;
  WriteReport(StartExcel(), report, dir / "report.xlsx");
  EXPECT_TRUE(errors.records().empty());
  EXPECT_EQ(DumpWorkbook(dir / "report.xlsx"), kQueryReport);
}

// The user's own forms go in through the *Local members and the pasted text;
// the file holds the application's English forms.
TEST(Xlsx, AGermanReportMakesTheSameFile) {
  const test::LocaleScope locale("de_DE.UTF-8");
  const quellar::test::TempDir dir;
  test::Report report = QueryReport("#.##0,00", {
                                                    "    1\tAnn       \t   1234,50\t2024-03-05\tfirst line\tWAHR\t",
                                                    "    2\tBob       \t     -0,25\t1999-12-31\t\tFALSCH\t",
                                                    "    3\t          \t      0,00\t    -  -  \tx\twahr\t",
                                                });
  report.sumWord = "SUMME";
  // One row per block: three pastes.
  report.blockRows = 1;
  RecordingErrorHandler errors;
  WriteReport(StartExcel(), report, dir / "bericht.xlsx");
  EXPECT_TRUE(errors.records().empty());
  EXPECT_EQ(DumpWorkbook(dir / "bericht.xlsx"), kQueryReport);
}

TEST(Xlsx, TheFormattingSetLastWins) {
  const quellar::test::TempDir dir;
  const test::Excel excel = StartExcel();
  const Value& sheet = excel.sheet;
  Put(Cell(sheet, 1, 1), "Value", 1);
  Put(Cell(sheet, 2, 1), "Value", 2);
  Put(Cell(sheet, 1, 3), "Value", "c");
  Put(Call(sheet, "Columns", {1}), "NumberFormat", "0.00");
  Put(Call(Call(sheet, "Rows", {1}), "Font"), "Bold", true);
  // The column's later setting reaches into the bold row.
  Put(Call(Call(sheet, "Columns", {1}), "Font"), "Bold", false);
  Put(Cell(sheet, 2, 1), "NumberFormat", "0.000");
  Put(Call(sheet, "Columns", {2}), "HorizontalAlignment", -4108);
  Put(Call(sheet, "Columns", {3}), "WrapText", true);
  Put(Call(sheet, "Rows", {1}), "WrapText", false);
  Call(excel.book, "SaveAs", {(dir / "formats.xlsx").string()});
  EXPECT_EQ(DumpWorkbook(dir / "formats.xlsx"), R"dump(column A format=0.00
column B align=center
column C wrap
row 1 bold
A1 number 1 format=0.00
B1 blank bold align=center
C1 text "c" bold
A2 number 2 format=0.000
)dump");
}

TEST(Xlsx, BordersAndAlignments) {
  const quellar::test::TempDir dir;
  const test::Excel excel = StartExcel();
  const Value& sheet = excel.sheet;
  struct Line {
    int lineStyle;
    int weight;
  };
  const Line lines[] = {{1, 1}, {1, 2}, {1, -4138}, {1, 4}, {-4115, 2}, {-4115, -4138}, {-4118, 2}, {-4119, 2}};
  int row = 1;
  for (const Line& line : lines) {
    const Value border = Call(Cell(sheet, row++, 1), "Borders", {9});
    Put(border, "LineStyle", line.lineStyle);
    Put(border, "Weight", line.weight);
  }
  // A weight alone draws a continuous line; no line removes one.
  Put(Call(Cell(sheet, row++, 1), "Borders", {9}), "Weight", 4);
  Put(Call(Cell(sheet, 1, 1), "Borders", {9}), "LineStyle", -4142);
  for (int edge = 7; edge <= 10; ++edge) Put(Call(Block(sheet, 2, 3, 3, 4), "Borders", {edge}), "LineStyle", 1);
  const int alignments[] = {1, -4131, -4108, -4152, 5, -4130, 7, -4117};
  int column = 6;
  for (int alignment : alignments) Put(Cell(sheet, 1, column++), "HorizontalAlignment", alignment);
  Call(excel.book, "SaveAs", {(dir / "lines.xlsx").string()});
  // F1's general alignment is what a new cell has.
  EXPECT_EQ(DumpWorkbook(dir / "lines.xlsx"), R"dump(G1 blank align=left
H1 blank align=center
I1 blank align=right
J1 blank align=fill
K1 blank align=justify
L1 blank align=centerContinuous
M1 blank align=distributed
A2 blank bottom=thin
C2 blank left=thin top=thin
D2 blank top=thin right=thin
A3 blank bottom=medium
C3 blank left=thin bottom=thin
D3 blank bottom=thin right=thin
A4 blank bottom=thick
A5 blank bottom=dashed
A6 blank bottom=mediumDashed
A7 blank bottom=dotted
A8 blank bottom=double
A9 blank bottom=thick
)dump");
}

TEST(Xlsx, ColumnWidthsAndTheSelection) {
  const quellar::test::TempDir dir;
  const test::Excel excel = StartExcel();
  const Value& sheet = excel.sheet;
  Put(Call(sheet, "Range", {Call(sheet, "Columns", {2}), Call(sheet, "Columns", {4})}), "ColumnWidth", 20);
  Put(Call(sheet, "Columns", {6}), "ColumnWidth", 254);
  Put(Cell(sheet, 1, 8), "ColumnWidth", 0);
  Put(Cell(sheet, 3, 3), "Value", "x");
  Call(Block(sheet, 2, 2, 3, 3), "Select");
  Call(excel.book, "SaveAs", {(dir / "widths.xlsx").string()});
  EXPECT_EQ(DumpWorkbook(dir / "widths.xlsx"), R"dump(columns B:D width=20
column F width=254
column H width=0
C3 text "x"
selection B2:C3
)dump");
}

TEST(Xlsx, TheSheetsLastCell) {
  const quellar::test::TempDir dir;
  const test::Excel excel = StartExcel();
  Put(Cell(excel.sheet, 1048576, 16384), "Value", 1);
  Put(Cell(excel.sheet, 1048576, 1), "Formula", "=SUM(XFD1048576)");
  Call(excel.book, "SaveAs", {(dir / "last.xlsx").string()});
  EXPECT_EQ(DumpWorkbook(dir / "last.xlsx"), R"dump(A1048576 formula "=SUM(XFD1048576)"
XFD1048576 number 1
)dump");
}

// Each kind of content as the file must hold it for a reader to see it as
// entered: texts with the characters XML escapes or would drop, numbers at
// the edges of their written form, dates on both sides of the application's
// 29 February 1900, a formula with XML's special characters.
TEST(Xlsx, ContentsAsTheFileHoldsThem) {
  const quellar::test::TempDir dir;
  const test::Excel excel = StartExcel();
  const Value& sheet = excel.sheet;
  const Value texts[] = {"a & b < c > \"d\"",
                         "\x01"
                         "control\x1f",
                         " leading",
                         "trailing ",
                         "Zo\xC3\xAB \xF0\x9D\x84\x9E",
                         "_x0041_",
                         "\x7f",
                         Value(std::string("\0cut", 4))};
  int row = 1;
  for (const Value& text : texts) Put(Cell(sheet, row++, 1), "Value", text);
  // A text cut to nothing at its zero byte is an empty cell, kept where it has a format.
  Put(Cell(sheet, row, 1), "Value", Value(std::string("\0cut", 4)));
  Put(Call(Cell(sheet, row, 1), "Font"), "Bold", true);
  const Value numbers[] = {Value::Real(-0.0, 1),
                           Value::Real(1e20, 0),
                           Value::Real(1e-7, 7),
                           Value::Real(0.1 + 0.2, 17),
                           Value::Real(123456789012345678.0, 0),
                           Value::Real(-1234.5678, 4),
                           9007199254740993LL};
  row = 1;
  for (const Value& n : numbers) Put(Cell(sheet, row++, 2), "Value", n);
  const Date dates[] = {Date::FromYmd(1900, 1, 1), Date::FromYmd(1900, 2, 28), Date::FromYmd(1900, 3, 1),
                        Date::FromYmd(1999, 12, 31), Date::FromYmd(9999, 12, 31)};
  row = 1;
  for (const Date& d : dates) Put(Cell(sheet, row++, 3), "Value", d);
  Put(Cell(sheet, 1, 4), "Formula", "=\"a&b<c>\"&A1");
  Put(Cell(sheet, 2, 4), "Value", true);
  Put(Cell(sheet, 3, 4), "Value", false);
  Call(excel.book, "SaveAs", {(dir / "contents.xlsx").string()});
  EXPECT_EQ(DumpWorkbook(dir / "contents.xlsx"), R"dump(A1 text "a & b < c > \"d\""
B1 number 0
C1 date 1900-01-01 format=yyyy-mm-dd
D1 formula "=\"a&b<c>\"&A1"
A2 text "_x0001_control_x001F_"
B2 number 100000000000000000000
C2 date 1900-02-28 format=yyyy-mm-dd
D2 logical TRUE
A3 text " leading"
B3 number 1e-07
C3 date 1900-03-01 format=yyyy-mm-dd
D3 logical FALSE
A4 text "trailing "
B4 number 0.30000000000000004
C4 date 1999-12-31 format=yyyy-mm-dd
A5 text "Zo\u00eb \ud834\udd1e"
B5 number 123456789012345680
C5 date 9999-12-31 format=yyyy-mm-dd
A6 text "_x0041_"
B6 number -1234.5678
A7 text "\u007f"
B7 number 9007199254740992
A9 blank bold
)dump");
  EXPECT_EQ(workbook::test::CheckPackage(dir / "contents.xlsx").firstBadMember, "");
}

TEST(Xlsx, SaveAsNamesAndFailures) {
  const quellar::test::TempDir dir;
  const test::Excel excel = StartExcel();
  Put(Cell(excel.sheet, 1, 1), "Value", "saved");
  RecordingErrorHandler errors;
  Call(excel.book, "SaveAs", {(dir / "plain").string()});
  EXPECT_TRUE(std::filesystem::exists(dir / "plain.xlsx"));
  Call(excel.book, "SaveAs", {(dir / "named.xls").string()});
  // The reader goes by the name: the same content under .xlsx.
  std::filesystem::copy_file(dir / "named.xls", dir / "named.xlsx");
  EXPECT_EQ(DumpWorkbook(dir / "named.xlsx"), "A1 text \"saved\"\n");
  EXPECT_TRUE(errors.records().empty());

  const std::string missing = (dir / "no such folder" / "book.xlsx").string();
  Call(excel.book, "SaveAs", {missing});
  ASSERT_EQ(errors.records().size(), 1u);
  EXPECT_EQ(errors.records()[0].description,
            "DISP_E_EXCEPTION: SaveAs: cannot create " + missing + ": No such file or directory");
  EXPECT_EQ(LastResult(), Result::kException);
}

TEST(Xlsx, CloseSavesUnderTheNameOrDiscards) {
  const quellar::test::TempDir dir;
  const test::Excel excel = StartExcel();
  Put(Cell(excel.sheet, 1, 1), "Value", "first");
  Call(excel.book, "SaveAs", {(dir / "book.xlsx").string()});
  Put(Cell(excel.sheet, 1, 1), "Value", "second");
  Call(excel.book, "Close", {true});
  EXPECT_EQ(DumpWorkbook(dir / "book.xlsx"), "A1 text \"second\"\n");

  const test::Excel other = StartExcel();
  Put(Cell(other.sheet, 1, 1), "Value", "first");
  Call(other.book, "SaveAs", {(dir / "other.xlsx").string()});
  Put(Cell(other.sheet, 1, 1), "Value", "lost");
  Call(other.book, "Close", {false});
  EXPECT_EQ(DumpWorkbook(dir / "other.xlsx"), "A1 text \"first\"\n");
}

// Calls that reach back into rows pasted before the last block, which the
// sheet keeps out of memory; each must find them as they were.
struct ReachCase {
  const char* name;
  void (*calls)(const test::Excel& excel);
  std::string dump;  ///< what the reader sees after the three blocks and the calls
};

// The three blocks as pasted: rows 1 and 2, then 3 to 5.
const std::string kUpperRows = R"dump(A1 number 1
B1 text "one"
A2 number 2
B2 date 2024-03-05 format=yyyy-mm-dd
)dump";
const std::string kLowerRows = R"dump(A3 number 3
B3 text "three"
A4 number 4
B4 logical TRUE
A5 number 5
B5 text "five"
)dump";

const ReachCase kReachCases[] = {
    {"nothing after the pastes", [](const test::Excel&) {}, kUpperRows + kLowerRows},
    {"a cell read, then written",
     [](const test::Excel& excel) {
       if (Call(Cell(excel.sheet, 1, 1), "Value") == Value(1)) Put(Cell(excel.sheet, 1, 2), "Value", "uno");
     },
     R"dump(A1 number 1
B1 text "uno"
A2 number 2
B2 date 2024-03-05 format=yyyy-mm-dd
)dump" + kLowerRows},
    {"a column's format over cells with their own",
     [](const test::Excel& excel) {
       Put(Call(Call(excel.sheet, "Rows", {3}), "Font"), "Bold", true);
       Put(Call(Call(excel.sheet, "Columns", {2}), "Font"), "Bold", false);
       Put(Call(excel.sheet, "Columns", {2}), "NumberFormat", "0.0");
     },
     R"dump(column B format=0.0
row 3 bold
A1 number 1
B1 text "one" format=0.0
A2 number 2
B2 number 45356 format=0.0
A3 number 3 bold
B3 text "three" format=0.0
A4 number 4
B4 logical TRUE format=0.0
A5 number 5
B5 text "five" format=0.0
)dump"},
    {"a paste over the first rows and a border under them",
     [](const test::Excel& excel) {
       PasteBlock(excel.sheet, 1, "10\t\r\n20\tzwei\t\r\n");
       Call(Block(excel.sheet, 2, 1, 2, 2), "Select");
       Put(Call(Call(excel.app, "Selection"), "Borders", {9}), "LineStyle", 1);
     },
     R"dump(A1 number 10
A2 number 20 bottom=thin
B2 text "zwei" format=yyyy-mm-dd bottom=thin
)dump" + kLowerRows +
         "selection A2:B2\n"},
    {"saved, then more rows pasted and saved again",
     [](const test::Excel& excel) {
       PasteBlock(excel.sheet, 6, "6\tsix\t\r\n");
       Call(excel.book, "SaveAs", {Value("first.xlsx")});
       PasteBlock(excel.sheet, 7, "7\t\r\n");
     },
     kUpperRows + kLowerRows + R"dump(A6 number 6
B6 text "six"
A7 number 7
selection A7:B7
)dump"},
};

// The blocks pasted from the top down (each paste moves the rows above it
// out of memory) and from the bottom up (none does) give the same sheet.
TEST(Xlsx, RowsAboveTheLastPasteStayPartOfTheSheet) {
  const char* const blocks[] = {"1\tone\t\r\n2\t2024-03-05\t\r\n", "3\tthree\t\r\n4\tTRUE\t\r\n", "5\tfive\t\r\n"};
  const int firstRows[] = {1, 3, 5};
  for (const ReachCase& c : kReachCases) {
    SCOPED_TRACE(c.name);
    const quellar::test::TempDir dir;
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    RecordingErrorHandler errors;
    std::string dumps[2];
    for (const bool topDown : {true, false}) {
      const test::Excel excel = StartExcel();
      for (int i = 0; i < 3; ++i) {
        const int k = topDown ? i : 2 - i;
        PasteBlock(excel.sheet, firstRows[k], blocks[k]);
      }
      Call(Cell(excel.sheet, 1, 1), "Select");
      c.calls(excel);
      const std::string name = topDown ? "top-down.xlsx" : "bottom-up.xlsx";
      Call(excel.book, "SaveAs", {Value(name)});
      dumps[topDown ? 0 : 1] = DumpWorkbook(dir.path() / name);
    }
    std::filesystem::current_path(previous);
    EXPECT_TRUE(errors.records().empty());
    EXPECT_EQ(dumps[0], c.dump);
    EXPECT_EQ(dumps[1], c.dump);
  }
}

// Rows kept out of memory on a disk that fills up: saving reports why they
// are lost instead of writing a sheet without them.
TEST(Xlsx, RowsLostToAFullDiskAreReported) {
  const quellar::test::TempDir dir;
  const test::Excel excel = StartExcel();
  // Each block is 500 rows of 100 bytes; the third paste takes the second
  // block past the limit.
  std::string block;
  for (int i = 0; i < 500; ++i) block += std::to_string(i) + "\t" + std::string(90, 'x') + "\t\r\n";
  RecordingErrorHandler errors;
  {
    const quellar::test::FileSizeLimit limit(64 * 1024);
    for (int row = 1; row <= 1001; row += 500) PasteBlock(excel.sheet, row, block);
  }
  EXPECT_TRUE(errors.records().empty());
  Call(excel.book, "SaveAs", {(dir / "lost.xlsx").string()});
  ASSERT_EQ(errors.records().size(), 1u);
  EXPECT_EQ(errors.records()[0].description,
            "DISP_E_EXCEPTION: the sheet's rows cannot be read back from their temporary file: a write to it "
            "failed: File too large");
  EXPECT_FALSE(std::filesystem::exists(dir / "lost.xlsx"));
}

}  // namespace
}  // namespace quellar::platform::automation

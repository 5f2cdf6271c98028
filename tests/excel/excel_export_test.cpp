// The spreadsheet export of real query results, read back by an independent
// reader: the workbook each layout gives (header, totals, column lists,
// empty results), the blocks the rows are pasted in, the callbacks, the
// formats under the user's separators, and what becomes of the application.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "quellar/core/date.h"
#include "quellar/core/settings.h"
#include "quellar/export/clipboard_functions.h"
#include "quellar/platform/automation/automation.h"
#include "quellar/platform/clipboard.h"
#include "tests/excel/excel_fixture.h"
#include "tests/query/query_fixture.h"

namespace quellar::test {
namespace {

using platform::automation::test::Call;
using platform::automation::test::LocaleScope;

class ExcelExport : public ExcelExportFixture {};

// The people table's columns as the export sets them up: INT is 11 wide, a
// VARCHAR(10) is 40 bytes of the connection's utf8mb4.
constexpr const char* kPeopleColumns = R"(column A width=13 format=0 align=right
column B width=42
)";
constexpr const char* kPeopleHeader = R"(A1 text "id" format=0 bold align=right bottom=medium
B1 text "name" bold bottom=medium
)";

// The reader's lines of one person at a sheet row; names come padded to 40
// by the pad-right setting. `style` is what the row's cells have besides.
std::string PersonAt(int row, int id, std::string name, const std::string& style = "") {
  name.resize(40, ' ');
  const std::string r = std::to_string(row);
  return "A" + r + " number " + std::to_string(id) + " format=0 align=right" + style + "\nB" + r + " text \"" + name +
         "\"" + style + "\n";
}

TEST_F(ExcelExport, LayoutsOfThreeRows) {
  MakePeople();
  struct Case {
    const char* name;
    const char* statement;
    std::vector<std::pair<const char*, Value>> members;  // assigned through the driver
    std::string dump;                                    // after the column lines
    Value endRow;                                        // nRow and nCol as bOnEnd receives them
    Value endColumn;
  };
  const char* people = "SELECT * FROM people ORDER BY id";
  const char* nobody = "SELECT * FROM people WHERE id = 0";
  const std::string line = " bottom=medium";
  const Case cases[] = {
      {"defaults: a bold header with a line under it, the rows from row 2",
       people,
       {},
       "row 1 bold\n" + std::string(kPeopleHeader) + PersonAt(2, 1, "Ann") + PersonAt(3, 2, "Bob") +
           PersonAt(4, 40, "Cy"),
       Value(5),
       Value(0)},
      {"totals: a bold row summing the numeric column, a line under the last row",
       people,
       {{"lMakeTotals", Value(true)}},
       "row 1 bold\nrow 5 bold\n" + std::string(kPeopleHeader) + PersonAt(2, 1, "Ann") + PersonAt(3, 2, "Bob") +
           PersonAt(4, 40, "Cy", line) + "A5 formula \"=SUM(A2:A4)\" format=0 bold align=right\n",
       Value(5),
       Value(2)},
      {"no header: the rows from row 1",
       people,
       {{"lAddHeader", Value(false)}},
       PersonAt(1, 1, "Ann") + PersonAt(2, 2, "Bob") + PersonAt(3, 40, "Cy"),
       Value(4),
       Value(0)},
      {"no header and totals: the sum takes in the first row",
       people,
       {{"lAddHeader", Value(false)}, {"lMakeTotals", Value(true)}},
       "row 4 bold\n" + PersonAt(1, 1, "Ann") + PersonAt(2, 2, "Bob") + PersonAt(3, 40, "Cy", line) +
           "A4 formula \"=SUM(A1:A3)\" format=0 bold align=right\n",
       Value(4),
       Value(2)},
      {"an empty result: the header alone",
       nobody,
       {},
       "row 1 bold\n" + std::string(kPeopleHeader),
       Value(2),
       Value(0)},
      {"an empty result with totals: nothing to sum",
       nobody,
       {{"lMakeTotals", Value(true)}},
       "row 1 bold\n" + std::string(kPeopleHeader),
       Value(2),
       Value(0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path file = File("people.xlsx");
    auto exporter = NewExcelExport(Query(c.statement), file);
    for (const auto& [member, value] : c.members) exporter->send(std::string("_") + member, {value});
    std::vector<CallbackCall> calls;
    RecordCallbacks(*exporter, calls);
    const TQuellarToExcel& worker = Worker(*exporter);
    exporter->Start();
    EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
    EXPECT_EQ(Dump("people.xlsx"), kPeopleColumns + c.dump);

    // bOnStart(worker), bOnRow(RecNo, worker) per row, bOnEnd(application, nRow, nCol).
    const Value self(exporter->oExport);
    std::vector<CallbackCall> expected = {{"start", {self}}};
    const int64_t rows = c.endRow.asInt() - (worker.lAddHeader ? 2 : 1);
    for (int row = 1; row <= rows; ++row) expected.push_back({"row", {Value(row), self}});
    expected.push_back({"end", {worker.oExcel, c.endRow, c.endColumn}});
    ASSERT_EQ(calls.size(), expected.size());
    for (size_t i = 0; i < calls.size(); ++i) {
      EXPECT_EQ(calls[i].callback, expected[i].callback) << i;
      EXPECT_EQ(calls[i].args, expected[i].args) << i;
    }
    EXPECT_EQ(worker.nRow, c.endRow);
    EXPECT_EQ(worker.nCol, c.endColumn);
    EXPECT_EQ(EmptyClipboard(), Value(false)) << "the clipboard is left open";
    std::filesystem::remove(file);
  }
}

TEST_F(ExcelExport, AColumnListKeepsEachColumnsOwnDescriptor) {
  Exec("CREATE TABLE amounts (id INT, amount DECIMAL(8,2), born DATE)");
  Exec("INSERT INTO amounts VALUES (7, 1234.56, '2024-03-05')");
  // Taken by position, amount would get id's 0 decimals and show 1235.
  auto exporter = NewExcelExport(Query("SELECT * FROM amounts"), File("list.xlsx"),
                                 Value::NewArray({Value("born"), Value("AMOUNT"), Value("id")}),
                                 Value::NewArray({Value("DD/MM/YYYY"), Value("999,999.99")}));
  exporter->Start();
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
  EXPECT_EQ(Dump("list.xlsx"), R"(column A width=12 format=dd/mm/yyyy align=right
column B width=12 format=#,##0.00 align=right
column C width=13 format=0 align=right
row 1 bold
A1 text "born" format=dd/mm/yyyy bold align=right bottom=medium
B1 text "AMOUNT" format=#,##0.00 bold align=right bottom=medium
C1 text "id" format=0 bold align=right bottom=medium
A2 date 2024-03-05 format=dd/mm/yyyy align=right
B2 number 1234.56 format=#,##0.00 align=right
C2 number 7 format=0 align=right
)");
}

// Rows of 64 characters (BIGINT's 20 + tab + 40 + tab + CR LF): 250 rows
// make exactly 16000, which is not yet more; the 251st row passes it and is
// pasted with its block at once. The rest goes in one last paste.
TEST_F(ExcelExport, RowsArePastedInBlocksOfMoreThan16000Characters) {
  constexpr int kRows = 1200;
  constexpr int kBlockRows = 251;
  Exec("CREATE TABLE block_rows (id BIGINT, name VARCHAR(10))");
  Exec("INSERT INTO block_rows SELECT seq, CONCAT('n', seq) FROM seq_1_to_" + std::to_string(kRows));
  auto exporter = NewExcelExport(Query("SELECT * FROM block_rows ORDER BY id"), File("blocks.xlsx"));
  // Whether each row is on the sheet when bOnRow is called for it.
  std::vector<bool> onSheet;
  exporter->bOnRow = Value::NewCallback([&onSheet](Args& args) {
    const auto& worker = *args.at(1).as<TQuellarToExcel>();
    const Value sheet = Call(worker.oExcel, "ActiveSheet");
    onSheet.push_back(!Call(Call(sheet, "Cells", {worker.nRow.asInt() - 1, 1}), "Value").isNil());
    return Value();
  });
  exporter->Start();
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
  ASSERT_EQ(onSheet.size(), static_cast<size_t>(kRows));
  for (int row = 1; row <= kRows; ++row) EXPECT_EQ(onSheet[row - 1], row % kBlockRows == 0) << "row " << row;

  std::string expected =
      "column A width=22 format=0 align=right\ncolumn B width=42\nrow 1 bold\n" + std::string(kPeopleHeader);
  for (int id = 1; id <= kRows; ++id) expected += PersonAt(id + 1, id, "n" + std::to_string(id));
  EXPECT_EQ(Dump("blocks.xlsx"), expected);
}

// Number formats from the pictures under the user's separators (set in the
// user's form, kept in the application's), date formats from the pictures
// or the date-format setting; numbers written with the user's decimal
// separator read back as numbers.
TEST_F(ExcelExport, FormatsUnderTheUsersSeparators) {
  Exec(
      "CREATE TABLE money (a DECIMAL(9,2), b DECIMAL(9,2), c DECIMAL(9,2), d DECIMAL(9,2), e DECIMAL(9,2),"
      " x DOUBLE, born DATE, seen DATE)");
  Exec("INSERT INTO money VALUES (1234.5, -0.25, 7, 12, 3, 0.1, '2024-03-05', '1999-12-31')");
  struct Case {
    const char* locale;
    const char* dateFormat;       // the date-format setting
    std::vector<Value> pictures;  // the first four give #,##0.00, 0.00, #,## and none
    const char* bornFormat;       // from born's picture
    const char* seenFormat;       // from the setting
  };
  const Case cases[] = {
      {"en_US.UTF-8",
       "mm/dd/yy",
       {Value("999,999.99"), Value("999.99"), Value("999,999"), Value("9999"), Value(), Value(), Value("DD/MM/YYYY")},
       "dd/mm/yyyy",
       "mm/dd/yy"},
      {"de_DE.UTF-8",
       "DD.MM.YYYY",
       {Value("999.999,99"), Value("999,99"), Value("999.999"), Value("9999"), Value(), Value(), Value("YYYY-MM-DD")},
       "yyyy-mm-dd",
       "dd.mm.yyyy"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    const LocaleScope locale(c.locale);
    const ScopedDateFormat dates(c.dateFormat);
    auto exporter = NewExcelExport(Query("SELECT * FROM money"), File("money.xlsx"), {}, Value::NewArray(c.pictures));
    exporter->send("_lAddHeader", {Value(false)});
    exporter->Start();
    EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
    const std::string born = std::string(" format=") + c.bornFormat + " align=right\n";
    const std::string seen = std::string(" format=") + c.seenFormat + " align=right\n";
    EXPECT_EQ(Dump("money.xlsx"),
              "column A width=13 format=#,##0.00 align=right\n"
              "column B width=13 format=0.00 align=right\n"
              "column C width=13 format=#,## align=right\n"
              "column D width=13 align=right\n"
              "column E width=13 format=0 align=right\n"
              "column F width=24 format=0 align=right\n"
              "column G width=12" +
                  born + "column H width=12" + seen +
                  "A1 number 1234.5 format=#,##0.00 align=right\n"
                  "B1 number -0.25 format=0.00 align=right\n"
                  "C1 number 7 format=#,## align=right\n"
                  "D1 number 12 align=right\n"
                  "E1 number 3 format=0 align=right\n"
                  "F1 number 0.1 format=0 align=right\n"
                  "G1 date 2024-03-05" +
                  born + "H1 date 1999-12-31" + seen);
    // The dates were written under "YYYY-MM-DD"; the setting is back.
    EXPECT_EQ(DateFormat(), c.dateFormat);
  }
}

// Tabs, carriage returns, line feeds and zero bytes inside values become
// blanks, so that every following cell stays in its place and no zero byte
// ends the clipboard's text, and with it the block, early.
TEST_F(ExcelExport, LineBreaksAndTabsInsideValuesKeepTheCellsInPlace) {
  Exec("CREATE TABLE notes (id INT, body TEXT, tail VARCHAR(3))");
  Exec(
      "INSERT INTO notes VALUES (1, 'a\\tb', 'end'), (2, 'line 1\\r\\nline 2\\nline 3\\r', 'end'),"
      " (3, CONCAT('zero', CHAR(0), 'byte'), 'end')");
  auto exporter = NewExcelExport(Query("SELECT * FROM notes ORDER BY id"), File("notes.xlsx"));
  exporter->send("_lAddHeader", {Value(false)});
  exporter->Start();
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
  EXPECT_EQ(Dump("notes.xlsx"), R"(column A width=13 format=0 align=right
column B width=254 wrap
column C width=14
A1 number 1 format=0 align=right
B1 text "a b" wrap
C1 text "end         "
A2 number 2 format=0 align=right
B2 text "line 1  line 2 line 3 " wrap
C2 text "end         "
A3 number 3 format=0 align=right
B3 text "zero byte" wrap
C3 text "end         "
)");
}

// Widths: the name or the length + 2, at most the 255 the application
// takes (a VARBINARY(254) would ask for 256 and fail the export); from 255
// on, and for long texts, 254 and wrapped.
TEST_F(ExcelExport, ColumnWidths) {
  Exec(
      "CREATE TABLE widths (a_rather_long_column_name TINYINT, b VARBINARY(253), c VARBINARY(254),"
      " d VARBINARY(255), e VARCHAR(64), f MEDIUMTEXT)");
  Exec("INSERT INTO widths VALUES (1, 'b', 'c', 'd', 'e', 'f')");
  const ScopedSetting numbers(Q_LOGICALVALUE, false);
  auto exporter = NewExcelExport(Query("SELECT * FROM widths"), File("widths.xlsx"));
  exporter->send("_lAddHeader", {Value(false)});
  exporter->Start();
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
  std::string dump = Dump("widths.xlsx");
  EXPECT_EQ(dump.substr(0, dump.find("A1 ")), R"(column A width=25 format=0 align=right
columns B:C width=255
columns D:F width=254 wrap
)");
}

TEST_F(ExcelExport, AStartedApplicationIsQuitAfterTheExport) {
  MakePeople();
  auto exporter = NewExcelExport(Query("SELECT * FROM people"), File("quit.xlsx"));
  const TQuellarToExcel& worker = Worker(*exporter);
  EXPECT_FALSE(worker.lOpened);
  exporter->Start();
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
  EXPECT_TRUE(std::filesystem::exists(File("quit.xlsx")));
  // Its objects no longer answer.
  EXPECT_TRUE(Call(worker.oExcel, "DisplayAlerts").isNil());
  ASSERT_EQ(TakeErrors().size(), 1u);
  // The clipboard is closed and empty.
  EXPECT_EQ(EmptyClipboard(), Value(false));
  EXPECT_EQ(platform::clipboard::GetText(), std::nullopt);
}

TEST_F(ExcelExport, ARunningApplicationKeepsRunningWithoutTheWorkbook) {
  MakePeople();
  const Value running = platform::automation::CreateObject("Excel.Application");
  platform::automation::RegisterActiveObject("Excel.Application", running);
  auto exporter = NewExcelExport(Query("SELECT * FROM people"), File("running.xlsx"));
  const TQuellarToExcel& worker = Worker(*exporter);
  EXPECT_TRUE(worker.lOpened);
  EXPECT_EQ(worker.oExcel, running);
  exporter->Start();
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
  EXPECT_TRUE(std::filesystem::exists(File("running.xlsx")));
  EXPECT_EQ(Call(running, "DisplayAlerts"), Value(false));
  EXPECT_EQ(Call(running, "ScreenUpdating"), Value(true));
  // The workbook is closed: no sheet is active.
  EXPECT_TRUE(Call(running, "ActiveSheet").isNil());
  ASSERT_EQ(TakeErrors().size(), 1u);
  // A second export uses the same application.
  exporter->Start();
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
  Call(running, "Quit");
}

}  // namespace
}  // namespace quellar::test

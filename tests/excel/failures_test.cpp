// The spreadsheet export's failures: every error inside the export ends it
// with one 9029 report saying what went wrong, no file, the application it
// started quit and the clipboard closed; no application at all is 9028.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "quellar/export/clipboard_functions.h"
#include "quellar/platform/automation/automation.h"
#include "tests/excel/excel_fixture.h"

namespace quellar::test {
namespace {

using platform::automation::test::Call;
using platform::automation::test::LocaleScope;

// Breaks the export at chosen points and checks the one report and the cleanup that follow. A case
// changes the driver before Start, or the worker and query from bOnStart, which runs inside Start;
// then the error records are compared as a whole list, so an extra record from the cleanup fails
// the test too. ExpectCleanedUp comes after that comparison because it clears the records. Exports
// that start their own application must leave it quit, while one that was already running must
// stay.
class ExcelFailures : public ExcelExportFixture {
 protected:
  void SetUp() override {
    ExcelExportFixture::SetUp();
    MakePeople();
    Exec("CREATE TABLE flags (id INT, ok BOOL)");
    Exec("INSERT INTO flags VALUES (1, TRUE)");
    Exec("CREATE TABLE texts (id INT, body LONGTEXT)");
    // 40,000 characters pass the 32,767 a cell holds; with the header in row 1, the refused cell
    // is B2.
    Exec("INSERT INTO texts VALUES (1, REPEAT('x', 40000))");
  }

  /// After a failure: nothing saved, the application quit, the clipboard
  /// closed (a refused paste leaves its block on it).
  void ExpectCleanedUp(const TQuellarToExcel& worker, const std::filesystem::path& file) {
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_TRUE(Call(worker.oExcel, "DisplayAlerts").isNil()) << "the application still answers";
    // The call above on a quit application leaves an error record of its own; dropped here so that
    // the next case starts with none. Take the export's records before calling this.
    errors_.clear();
    // EmptyClipboard gives false when the clipboard is not open, so false is the good result here.
    EXPECT_EQ(EmptyClipboard(), Value(false)) << "the clipboard is open";
  }
};

// The last row of a sheet.
constexpr long long kLastRow = 1048576;

TEST_F(ExcelFailures, EachFailureIsOne9029Report) {
  struct Case {
    const char* name;
    const char* statement;
    std::string description;                             // of the 9029 record, after "Internal Error "
    std::function<void(TQuellarExport&)> set = nullptr;  // changes made before Start
    const char* locale = "en_US.UTF-8";
  };
  // Wraps a change to the worker or the query as a bOnStart callback. The callback holds the
  // driver by reference and is stored in that same driver, so it must run while the driver is
  // alive, as it does within Start.
  auto atStart = [](std::function<void(TQuellarToExcel&, TQuellarQry&)> change) {
    return [change](TQuellarExport& exporter) {
      exporter.bOnStart = Value::NewCallback([change, &exporter](Args& args) {
        change(*args.at(0).as<TQuellarToExcel>(), *exporter.oQuery.as<TQuellarQry>());
        return Value();
      });
    };
  };
  // Overwrites the id of the query's current row in its row buffer before the export reads it,
  // since the test needs values that an INT column cannot deliver.
  auto number = [&atStart](Value value) {
    return atStart([value](TQuellarToExcel&, TQuellarQry& query) { query.hRow.put(Value("_id"), value); });
  };
  const Case cases[] = {
      // Not automation errors: the text of the last automation call, which succeeded.
      {"a field of type U", "SELECT id, NULL AS nothing FROM people", ""},
      {"a column the query does not know", "SELECT * FROM people", "",
       [](TQuellarExport& e) {
         e.aColumns = Value::NewArray({Value("id"), Value("nosuch")});
       }},
      {"a logical without words of the language", "SELECT * FROM flags", "", {}, "en_AU.UTF-8"},
      {"totals without words of the language", "SELECT id FROM people", "",
       [](TQuellarExport& e) { e.send("_lMakeTotals", {Value(true)}); }, "en_AU.UTF-8"},
      // The numbers a cell cannot take, named by the export itself.
      {"an infinite number", "SELECT id FROM people", "column 1: the number is not finite",
       number(Value::Real(std::numeric_limits<double>::infinity(), 2))},
      {"a number that is no number", "SELECT id FROM people", "column 1: the number is not finite",
       number(Value::Real(std::nan(""), 2))},
      // What the application refuses, in its words.
      {"a text longer than a cell holds", "SELECT * FROM texts",
       "DISP_E_EXCEPTION: Paste: cell B2: a text of 40,000 characters is longer than the 32,767 a cell holds"},
      {"rows beyond the sheet's last", "SELECT * FROM people",
       "DISP_E_EXCEPTION: Paste: 3 rows from row 1,048,576 would end at row 1,048,578, beyond the last row of a "
       "sheet, 1,048,576",
       atStart([](TQuellarToExcel& worker, TQuellarQry&) { worker.nRow = Value(kLastRow - 1); })},
      {"a totals row beyond the sheet's last", "SELECT * FROM people",
       "DISP_E_EXCEPTION: Rows: row 1,048,577 is outside the rows of a sheet, 1 to 1,048,576",
       [atStart](TQuellarExport& e) {
         e.send("_lMakeTotals", {Value(true)});
         // The header takes row 1,048,573 and the three people rows 1,048,574 to 1,048,576, so the
         // rows still fit and only the totals row, 1,048,577, falls outside. In the case before,
         // nRow starts two rows further down and the paste itself is refused.
         atStart([](TQuellarToExcel& worker, TQuellarQry&) { worker.nRow = Value(kLastRow - 3); })(e);
       }},
      // Its cleanup calls are refused in turn, and dropped.
      {"the application quit under the export", "SELECT * FROM people", "0x800706ba",
       atStart([](TQuellarToExcel& worker, TQuellarQry&) { Call(worker.oExcel, "Quit"); })},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Must stand before the export is made: the worker takes its language words at creation, and
    // under en_AU they stay nil.
    const LocaleScope locale(c.locale);
    const std::filesystem::path file = File("failed.xlsx");
    // A new export for each case, because a failure quits the application the worker holds.
    auto exporter = NewExcelExport(Query(c.statement), file);
    if (c.set) c.set(*exporter);
    exporter->Start();
    EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{Internal(kErrSpreadsheetExport, c.description)});
    ExpectCleanedUp(Worker(*exporter), file);
  }
}

TEST_F(ExcelFailures, ASaveThatFailsSavesNothing) {
  const std::filesystem::path file = File("missing") / "people.xlsx";
  auto exporter = NewExcelExport(Query("SELECT * FROM people"), file);
  exporter->Start();
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{
                              Internal(kErrSpreadsheetExport, "DISP_E_EXCEPTION: SaveAs: cannot create " +
                                                                  file.string() + ": No such file or directory")});
  ExpectCleanedUp(Worker(*exporter), file);
}

TEST_F(ExcelFailures, NoApplicationIs9028AndEveryExport9029) {
  // Registering nullptr takes the class away and hands back the earlier registration, which is
  // restored right after the export is made, before any check, so that later tests find the
  // application again.
  const auto excel = platform::automation::RegisterClass("Excel.Application", nullptr);
  auto query = Query("SELECT * FROM people");
  auto exporter = NewExcelExport(query, File("none.xlsx"));
  platform::automation::RegisterClass("Excel.Application", excel);
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{Internal(kErrSpreadsheetStart, "CO_E_CLASSSTRING")});
  const TQuellarToExcel& worker = Worker(*exporter);
  EXPECT_TRUE(worker.oExcel.isNil());
  EXPECT_FALSE(worker.lOpened);
  // Under en_US the word would be "SUM("; without an application the words are not set at all.
  EXPECT_TRUE(worker.cxlSum.isNil());
  exporter->Start();
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{Internal(kErrSpreadsheetExport, "0x800706ba")});
  // Still on the first of three rows: Start gave up before stepping through the query.
  EXPECT_EQ(query->RecNo(), 1) << "the rows were read";
  EXPECT_FALSE(std::filesystem::exists(File("none.xlsx")));
}

TEST_F(ExcelFailures, AnApplicationQuitAfterAnExportServesNoOther) {
  auto exporter = NewExcelExport(Query("SELECT * FROM people"), File("once.xlsx"));
  exporter->Start();
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
  // Removed so that the last check can only find a file written by the second export.
  std::filesystem::remove(File("once.xlsx"));
  // The first export read the query to its end; back at the top, the second has rows to export,
  // and the quit application is what stops it.
  exporter->oQuery.as<TQuellarQry>()->GoTop();
  exporter->Start();
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{Internal(kErrSpreadsheetExport, "0x800706ba")});
  EXPECT_FALSE(std::filesystem::exists(File("once.xlsx")));
}

// A running application is left running, without the failed workbook and
// with its screen updating still off.
TEST_F(ExcelFailures, ARunningApplicationOutlivesAFailure) {
  const Value running = platform::automation::CreateObject("Excel.Application");
  // Registered as the active object before the export is made, so the worker attaches to it and
  // sets lOpened instead of starting one.
  platform::automation::RegisterActiveObject("Excel.Application", running);
  const std::filesystem::path file = File("running.xlsx");
  auto exporter = NewExcelExport(Query("SELECT id, NULL AS nothing FROM people"), file);
  EXPECT_TRUE(Worker(*exporter).lOpened);
  exporter->Start();
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{Internal(kErrSpreadsheetExport)});
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_EQ(Call(running, "ScreenUpdating"), Value(false));
  EXPECT_TRUE(Call(running, "ActiveSheet").isNil()) << "the workbook is still open";
  // Asking for ActiveSheet with no workbook open gives nil and one error record, taken here.
  EXPECT_EQ(TakeErrors().size(), 1u);
  // The export leaves an application it did not start running, so the test has to quit it.
  Call(running, "Quit");
}

}  // namespace
}  // namespace quellar::test

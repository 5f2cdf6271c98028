// A spreadsheet application opens what SaveAs wrote and computes the totals:
// LibreOffice, headless with a profile of its own, converts the workbook to
// CSV, values as stored rather than as shown.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/error.h"
#include "tests/automation/excel_calls.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"

namespace quellar::platform::automation {
namespace {

using quellar::test::RunCommand;
using quellar::test::ShellQuote;

// The CSV text LibreOffice makes of the workbook, itself under an English
// locale whatever the test's, so that the numbers read the same.
std::string ConvertToCsv(const quellar::test::TempDir& dir, const std::string& name) {
  const std::string command = "LC_ALL=en_US.UTF-8 " + ShellQuote(QUELLAR_SOFFICE) + " --headless --norestore" +
                              " -env:UserInstallation=file://" + (dir / "profile").string() + " --convert-to " +
                              ShellQuote("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false") +
                              " --outdir " + ShellQuote(dir.path().string()) + " " + ShellQuote((dir / name).string()) +
                              " >/dev/null";
  EXPECT_EQ(RunCommand(command).exit_status, 0) << command;
  std::ifstream csv(dir / (name.substr(0, name.rfind('.')) + ".csv"));
  std::stringstream text;
  text << csv.rdbuf();
  return text.str();
}

TEST(Office, TotalsAreComputedWhenTheWorkbookIsOpened) {
  struct Case {
    const char* locale;
    const char* amountFormat;
    const char* sumWord;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"en_US.UTF-8",
       "#,##0.00",
       "SUM",
       {"    1\tAnn\t   1234.50\t", "    2\tBob\t     -0.25\t", "   40\tCy\t     10.00\t"}},
      {"de_DE.UTF-8",
       "#.##0,00",
       "SUMME",
       {"    1\tAnn\t   1234,50\t", "    2\tBob\t     -0,25\t", "   40\tCy\t     10,00\t"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    const test::LocaleScope locale(c.locale);
    const quellar::test::TempDir dir;
    test::Report report;
    report.columns = {{"id", 'N', 5, "0"}, {"name", 'C', 10}, {"amount", 'N', 10, c.amountFormat}};
    report.lines = c.lines;
    report.totals = true;
    report.sumWord = c.sumWord;
    RecordingErrorHandler errors;
    WriteReport(test::StartExcel(), report, dir / "totals.xlsx");
    EXPECT_TRUE(errors.records().empty());
    EXPECT_EQ(ConvertToCsv(dir, "totals.xlsx"), "id,name,amount\n1,Ann,1234.5\n2,Bob,-0.25\n40,Cy,10\n43,,1244.25\n");
  }
}

}  // namespace
}  // namespace quellar::platform::automation

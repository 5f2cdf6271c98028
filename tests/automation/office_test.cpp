// A spreadsheet application opens what SaveAs wrote and computes the totals:
// LibreOffice converts the workbook to CSV (office_csv.h).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quellar/core/error.h"
#include "tests/automation/excel_calls.h"
#include "tests/automation/office_csv.h"
#include "tests/support/temp_dir.h"

namespace quellar::platform::automation {
namespace {

using test::ConvertToCsv;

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
  // Both cases hold the same three rows in English and in German forms and must give one and the
  // same CSV.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    // The locale has to be set before WriteReport, which hands over the "1234,50" texts, the
    // format and the word SUMME in the user's forms.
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
    // The last line is computed by LibreOffice: 1 + 2 + 40 = 43 for the ids and 1234.5 - 0.25 + 10
    // = 1244.25 for the amounts, with nothing under the names.
    EXPECT_EQ(ConvertToCsv(dir, "totals.xlsx"), "id,name,amount\n1,Ann,1234.5\n2,Bob,-0.25\n40,Cy,10\n43,,1244.25\n");
  }
}

}  // namespace
}  // namespace quellar::platform::automation

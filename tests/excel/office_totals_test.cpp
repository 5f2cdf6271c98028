// A spreadsheet application opens what the export saved and computes its
// totals: the rows of a real result, written under the user's separators and
// language, summed over every data row, with and without a header.
#include <gtest/gtest.h>

#include <string>

#include "quellar/core/settings.h"
#include "tests/automation/office_csv.h"
#include "tests/excel/excel_fixture.h"
#include "tests/query/query_fixture.h"

namespace quellar::test {
namespace {

using platform::automation::test::ConvertToCsv;
using platform::automation::test::LocaleScope;

class ExcelOffice : public ExcelExportFixture {};

TEST_F(ExcelOffice, TotalsAreComputedWhenTheWorkbookIsOpened) {
  Exec("CREATE TABLE sales (id INT, name VARCHAR(5), amount DECIMAL(8,2), ratio DOUBLE, paid BOOL)");
  Exec(
      "INSERT INTO sales VALUES (1, 'Ann', 1234.5, 0.5, TRUE), (2, 'Bob', -0.25, 0.125, FALSE),"
      " (40, 'Cy', 10, 2e-7, TRUE)");
  struct Case {
    const char* locale;
    bool header;
    std::string csv;
  };
  const std::string rows = "1,Ann,1234.5,0.5,TRUE\n2,Bob,-0.25,0.125,FALSE\n40,Cy,10,0.0000002,TRUE\n";
  const std::string totals = "43,,1244.25,0.6250002,\n";
  const Case cases[] = {
      {"en_US.UTF-8", true, "id,name,amount,ratio,paid\n" + rows + totals},
      {"de_DE.UTF-8", true, "id,name,amount,ratio,paid\n" + rows + totals},
      // Without a header the first row is a data row, and in the total.
      {"en_US.UTF-8", false, rows + totals},
      {"de_DE.UTF-8", false, rows + totals},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + (c.header ? " with header" : " without header"));
    const LocaleScope locale(c.locale);
    const TempDir dir;
    const ScopedSetting unpadded(Q_SETPADRIGHT, false);
    auto exporter = NewExcelExport(Query("SELECT * FROM sales ORDER BY id"), dir / "sales.xlsx");
    exporter->send("_lMakeTotals", {Value(true)});
    exporter->send("_lAddHeader", {Value(c.header)});
    exporter->Start();
    EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
    EXPECT_EQ(ConvertToCsv(dir, "sales.xlsx"), c.csv);
  }
}

}  // namespace
}  // namespace quellar::test

// What the spreadsheet worker makes of single values and pictures: the sheet
// text of each kind of value under the user's separators and language, the
// number formats of pictures, and the language words of the application.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "quellar/export/excel_export_errors.h"
#include "tests/excel/excel_fixture.h"

namespace quellar::test {
namespace {

using platform::automation::test::LocaleScope;

// Converts single values without exporting anything: Start is not called, so the queries serve for
// their column descriptors and no workbook is written. Two tests drive the worker's
// ConvertToExcel, one with values it turns into sheet values and one with numbers it refuses with
// an error record. The other two use no fixture and look at the formats of pictures and at the
// language words. Where the outcome depends on separators or language, a LocaleScope sets the
// locale for one case at a time.
class ExcelConversion : public ExcelExportFixture {};

TEST_F(ExcelConversion, SheetTextOfEachKindOfValue) {
  Exec("CREATE TABLE kinds (id INT, amount DECIMAL(8,2), x DOUBLE, born DATE)");
  struct Case {
    const char* locale;
    Value value;
    int column;
    Value text;
  };
  // Columns 1 to 4 are id, amount, x and born. Numbers are right-aligned: -7 in 11 characters gets
  // nine blanks before it, 1234.50 in 10 gets three. 0.125 lies exactly half way and has to give
  // 0.13, where printf's usual rounding to even would give 0.12.
  const Case cases[] = {
      // At the descriptor's length (INT 11, DECIMAL(8,2) 10) and decimals.
      {"en_US.UTF-8", Value(-7), 1, Value("         -7")},
      {"en_US.UTF-8", Value::Real(1234.5, 1), 2, Value("   1234.50")},
      {"en_US.UTF-8", Value::Real(0.125, 3), 2, Value("      0.13")},
      {"de_DE.UTF-8", Value::Real(1234.5, 1), 2, Value("   1234,50")},
      // A DOUBLE's descriptor gives 31 decimals: the shortest form instead.
      {"en_US.UTF-8", Value::Real(0.1, 1), 3, Value("0.1")},
      {"de_DE.UTF-8", Value::Real(0.1, 1), 3, Value("0,1")},
      {"en_US.UTF-8", Value::Real(1e300, 0), 3, Value("1e+300")},
      {"en_US.UTF-8", Value::Real(-2.5e-7, 2), 3, Value("-2.5e-07")},
      {"en_US.UTF-8", Value(Date::FromYmd(2024, 3, 5)), 4, Value("2024-03-05")},
      {"en_US.UTF-8", Value(Date()), 4, Value("    -  -  ")},
      {"en_US.UTF-8", Value(true), 1, Value("TRUE")},
      {"en_US.UTF-8", Value(false), 1, Value("FALSE")},
      {"de_DE.UTF-8", Value(true), 1, Value("WAHR")},
      {"de_DE.UTF-8", Value(false), 1, Value("FALSCH")},
      // Texts and the rest as they are; the export blanks tabs and line ends.
      {"en_US.UTF-8", Value("a\tb "), 1, Value("a\tb ")},
      {"en_US.UTF-8", Value(), 1, Value()},
  };
  for (const Case& c : cases) {
    // The parentheses make a std::string first; two char pointers cannot be added.
    SCOPED_TRACE(c.locale + (": " + c.value.str()));
    // Set before the exporter is made, whose language words follow the locale.
    const LocaleScope locale(c.locale);
    auto exporter = NewExcelExport(Query("SELECT * FROM kinds"), File("unused.xlsx"));
    EXPECT_EQ(exporter->oExport->send("ConvertToExcel", {c.value, Value(c.column)}), c.text);
    EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
  }
}

TEST_F(ExcelConversion, ANumberTheSheetCannotTakeIsReported) {
  Exec("CREATE TABLE kinds (id INT, amount DECIMAL(8,2))");
  auto exporter = NewExcelExport(Query("SELECT * FROM kinds"), File("unused.xlsx"));
  auto record = [](int code, const std::string& description) {
    ErrorRecord rec;
    rec.subsystem = "SPREADSHEET";
    rec.subCode = code;
    rec.description = description;
    rec.operation = "ConvertToExcel";
    return rec;
  };
  struct Case {
    Value value;
    int column;
    ErrorRecord record;
  };
  const Case cases[] = {
      {Value::Real(std::numeric_limits<double>::infinity(), 2), 2, record(1001, "column 2: the number is not finite")},
      {Value::Real(-std::numeric_limits<double>::infinity(), 2), 1, record(1001, "column 1: the number is not finite")},
      {Value::Real(std::nan(""), 2), 2, record(1001, "column 2: the number is not finite")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record.description);
    EXPECT_TRUE(Worker(*exporter).ConvertToExcel(c.value, Value(c.column)).isNil());
    EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{c.record});
  }
}

// A cell takes any number: digits longer than the column's length go without
// blanks, with the column's decimals, where the length would have asked for
// asterisks.
TEST_F(ExcelConversion, ANumberLongerThanItsColumnIsItsDigits) {
  Exec("CREATE TABLE wide (id INT, amount DECIMAL(8,2), f FLOAT(7,4), d DOUBLE(20,10), tenth DECIMAL(1,1))");
  struct Case {
    const char* locale;
    Value value;
    int column;
    Value text;
  };
  const Case cases[] = {
      {"en_US.UTF-8", Value(1234567890123LL), 1, Value("1234567890123")},
      // Rounded to the column's decimals first.
      {"en_US.UTF-8", Value::Real(12345678.999, 3), 2, Value("12345679.00")},
      {"de_DE.UTF-8", Value::Real(12345678.999, 3), 2, Value("12345679,00")},
      // The widest that fits keeps its blanks.
      {"en_US.UTF-8", Value::Real(-99999.994, 3), 2, Value(" -99999.99")},
      // FLOAT(M,D) and DOUBLE(M,D) report M, without the point and the sign.
      {"en_US.UTF-8", Value(Number::FromText("999.9999")), 3, Value("999.9999")},
      {"en_US.UTF-8", Value(Number::FromText("-999.9999")), 3, Value("-999.9999")},
      {"en_US.UTF-8", Value(Number::FromText("10000000000.0000000000")), 4, Value("10000000000.0000000000")},
      {"en_US.UTF-8", Value(Number::FromText("-0.9")), 5, Value("-0.9")},
      {"en_US.UTF-8", Value(Number::FromText("0.9")), 5, Value("0.9")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale + (": " + c.value.str()));
    const LocaleScope locale(c.locale);
    auto exporter = NewExcelExport(Query("SELECT * FROM wide"), File("unused.xlsx"));
    EXPECT_EQ(Worker(*exporter).ConvertToExcel(c.value, Value(c.column)), c.text);
    EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
  }
}

TEST(ExcelNumberFormat, FormatsOfPicturesUnderTheUsersSeparators) {
  struct Case {
    const char* locale;
    Value picture;
    Value format;
  };
  // A picture with both separators keeps both: 999,999.99 becomes #,##0.00. One with neither gives
  // an empty format, as does the number 12, which is no picture text, while nil gives 0. In German
  // the two marks change places, so 999,99 has decimals there instead of groups.
  const Case cases[] = {
      {"en_US.UTF-8", Value("999,999.99"), Value("#,##0.00")},
      {"en_US.UTF-8", Value("999.99"), Value("0.00")},
      {"en_US.UTF-8", Value("999,999"), Value("#,##")},
      {"en_US.UTF-8", Value("9999"), Value("")},
      {"en_US.UTF-8", Value(), Value("0")},
      {"en_US.UTF-8", Value(12), Value("")},
      {"de_DE.UTF-8", Value("999.999,99"), Value("#.##0,00")},
      {"de_DE.UTF-8", Value("999,99"), Value("0,00")},
      {"de_DE.UTF-8", Value(), Value("0")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale + (": " + c.picture.str()));
    const LocaleScope locale(c.locale);
    EXPECT_EQ(CLP2XLNUMPIC(c.picture), c.format);
  }
}

TEST(ExcelLanguage, TheWordsOfTheApplicationsLanguage) {
  struct Case {
    const char* locale;
    Value sum;
    Value trueWord;
    Value falseWord;
  };
  const Case cases[] = {
      {"en_US.UTF-8", Value("SUM("), Value("TRUE"), Value("FALSE")},
      {"de_DE.UTF-8", Value("SUMME("), Value("WAHR"), Value("FALSCH")},
      {"es_ES.UTF-8", Value("SUMA("), Value("VERDADERO"), Value("FALSO")},
      {"fr_FR.UTF-8", Value("SOMME("), Value("VRAI"), Value("FAUX")},
      // English (Australia) has no words in the table.
      {"en_AU.UTF-8", Value(), Value(), Value()},
  };
  // This test has no fixture to collect errors, so the handler does it for both parts below and is
  // checked once at the end.
  RecordingErrorHandler errors;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    const LocaleScope locale(c.locale);
    auto exporter = TQuellarExport::New(Value(2), Value(), Value("unused.xlsx"));
    // Through the driver, as a caller reads the worker's members.
    EXPECT_EQ(exporter->send("cxlSum"), c.sum);
    EXPECT_EQ(exporter->send("cxlTrue"), c.trueWord);
    EXPECT_EQ(exporter->send("cxlFalse"), c.falseWord);
  }
  // A language without words leaves what the words were.
  const LocaleScope locale("en_AU.UTF-8");
  auto exporter = TQuellarExport::New(Value(2), Value(), Value("unused.xlsx"));
  // A word that none of the locales above gives, so finding it afterwards shows that
  // SetExcelLanguage did not overwrite it. The leading underscore in the message name assigns the
  // member.
  exporter->send("_cxlSum", {Value("TOTAL(")});
  EXPECT_EQ(exporter->send("SetExcelLanguage"), Value());
  EXPECT_EQ(exporter->send("cxlSum"), Value("TOTAL("));
  // Covers en_AU too: having no words for a language is not an error.
  EXPECT_EQ(errors.records(), std::vector<ErrorRecord>{});
}

}  // namespace
}  // namespace quellar::test

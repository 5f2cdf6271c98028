// Late-bound calls on the spreadsheet object model as the export makes them,
// and the locale a test runs under.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quellar/core/value.h"

namespace quellar::platform::automation::test {

/// Send by member name.
Value Call(const Value& object, std::string_view member, Args args = {});
/// Assigns a member ("_" + member).
void Put(const Value& object, std::string_view member, const Value& value);

struct Excel {
  Value app;
  Value book;
  Value sheet;
};

/// A new "Excel.Application" with one workbook added, and its sheet.
Excel StartExcel();

/// sheet.Cells(row, column).
Value Cell(const Value& sheet, int row, int column);
/// sheet.Range(sheet.Cells(top, left), sheet.Cells(bottom, right)).
Value Block(const Value& sheet, int top, int left, int bottom, int right);

/// The export's transfer of one block: the clipboard opened without owner,
/// emptied, given the text and closed; cell (row, 1) selected and pasted.
void PasteBlock(const Value& sheet, int row, std::string_view text);

/// The column of a report, as the export sets it up.
struct ReportColumn {
  std::string name;
  char type;                ///< "N", "C", "D", "M", "L"
  int length;               ///< the field's length
  std::string format = {};  ///< "N": NumberFormatLocal, "D": NumberFormat
};

/// What the export writes: a bold header with a medium line under it, the
/// rows pasted in blocks of at most `blockRows`, optionally a bold totals row
/// under a medium line, summing each "N" column with the language's word
/// through FormulaLocal; cell A1 selected at the end, then SaveAs.
struct Report {
  std::vector<ReportColumn> columns;
  std::vector<std::string> lines;  ///< each value followed by a tab
  size_t blockRows = 1000;
  bool totals = false;
  std::string sumWord = "SUM";
};
void WriteReport(const Excel& excel, const Report& report, const std::filesystem::path& file);

/// Sets LC_ALL, LC_MESSAGES, LC_NUMERIC and LANG for a test's extent (an
/// empty value unsets it) and restores what was there.
class LocaleScope {
 public:
  explicit LocaleScope(std::string all, std::string messages = {}, std::string lang = {});
  ~LocaleScope();
  LocaleScope(const LocaleScope&) = delete;
  LocaleScope& operator=(const LocaleScope&) = delete;

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

}  // namespace quellar::platform::automation::test

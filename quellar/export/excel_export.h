// TQuellarToExcel: the export worker of type 2. It drives the spreadsheet
// application "Excel.Application" by member name: a new workbook, a header
// row, the rows pasted in blocks of tab-separated text through the
// clipboard, an optional totals row, and SaveAs under the driver's file name.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "quellar/core/value.h"
#include "quellar/export/export_driver.h"

namespace quellar {

class TQuellarToExcel : public TQuellarExport {
 public:
  // Members, in declaration order, with the values New gives them.
  bool lAddHeader = true;  ///< a bold header row of column names comes first
  bool lOpened = false;    ///< true: attached to a running application, which is only left, not quit
  Value oExcel;            ///< the application object; NIL when none could be had
  Value cxlSum;            ///< the language's sum function with its parenthesis ("SUM("); NIL for other languages
  Value cxlTrue;           ///< the language's words for the logical values ("TRUE", "FALSE")
  Value cxlFalse;
  bool lMakeTotals = false;  ///< a bold row of column sums under the data
  Value nRow;                ///< the sheet row being written (from 1); NIL until the first export
  Value nCol;                ///< the sheet column being written (from 1), 0 between the steps
  /// Bytes of the last export's texts that the connection's character set
  /// defines no character for, each written as U+FFFD; 0 before the first.
  Value nSubstituted = Value(0);

  /// Makes the worker of `main`: attaches to the running "Excel.Application"
  /// (lOpened true) or starts one; when neither can be had, reports 9028
  /// through the query's server object with the automation error text. Then
  /// SetExcelLanguage.
  static std::shared_ptr<TQuellarToExcel> New(const std::shared_ptr<TQuellarExport>& main);

  /// Sets cxlSum, cxlTrue and cxlFalse from the application's user-interface
  /// language (LanguageSettings.LanguageID(2)); a language without words of
  /// its own, or no application, leaves them as they are. Returns NIL.
  Value SetExcelLanguage();

  /// The sheet text of a value for the query's field at position `column`,
  /// whose descriptor gives a number's length and decimals (the export
  /// passes each column's own field, and for a name that is no field the
  /// column's position in its list):
  ///  - a number right-aligned in the descriptor's length with its decimals,
  ///    and the user's decimal separator (GETDECIMALSEP) in place of ".", so
  ///    that the application reads it as a number. A cell takes any number:
  ///    one whose digits are longer than the length (FLOAT(7,4) 999.9999,
  ///    reported as 7) is its digits without blanks. A FLOAT or DOUBLE column,
  ///    whose descriptor gives more decimals than its length holds, is
  ///    written in the shortest form that reads back as the same number
  ///    ("0.1", "1e+300"). A number that is not finite raises the
  ///    SPREADSHEET record of excel_export_errors.h and gives NIL;
  ///  - a logical: cxlTrue or cxlFalse;
  ///  - a date: "YYYY-MM-DD" (the empty date: blanks between the hyphens);
  ///  - anything else unchanged (NIL stays NIL, which fails an export).
  Value ConvertToExcel(const Value& value, const Value& column);

  /// Exports the query's rows from its current one to its end and returns
  /// NIL. It reads oQuery, aColumns, aPictures, cFileName and the callbacks
  /// from the driver now, and sets nRow := 1, nCol := 0. Under a guard:
  ///  1. DisplayAlerts and ScreenUpdating := false; Workbooks.Add(); the
  ///     sheet is ActiveSheet;
  ///  2. bOnStart(worker);
  ///  3. columns and pictures completed as the text export does;
  ///  4. per column k (nCol := k): with lAddHeader the name in (nRow, k);
  ///     below length 255 the width max(name length, length + 2), at most
  ///     255; "N": NumberFormatLocal := CLP2XLNUMPIC(picture), right
  ///     aligned; "D": NumberFormat := the picture (or the date format) in
  ///     lower case, right aligned; "M", or another type longer than 254:
  ///     width 254, wrapped;
  ///  5. with lAddHeader: the header row bold with a medium line under it,
  ///     nRow + 1;
  ///  6. the clipboard opened for the application's window;
  ///  7. per row until Eof: each column's value from hRow under "_" + name,
  ///     through ConvertToExcel, followed by a tab, with tabs, carriage
  ///     returns, line feeds and zero bytes inside it made blanks; CR LF;
  ///     nRow + 1; a buffer longer than 16000 characters is pasted at the
  ///     first row not yet pasted; bOnRow(RecNo, worker); Skip;
  ///  8. the rest of the buffer pasted, unless it is empty by the empty test;
  ///  9. with lMakeTotals and at least one data row: row nRow bold, a medium
  ///     line under the last data row, and in each "N" column the formula
  ///     "=" + cxlSum + "<first data row>:<last data row>)" (FormulaLocal);
  ///  10. cell (1, 1) selected; bOnEnd(application, nRow, nCol);
  ///      ScreenUpdating := true; SaveAs(cFileName).
  /// Then the application is quit when this worker started it, else the
  /// workbook is closed.
  ///
  /// Texts (values of text columns, not of binary ones, and header names)
  /// go into the sheet converted from the connection's character set into
  /// UTF-8, whatever that set is (a set the library cannot convert leaves
  /// them as they are).
  ///
  /// Any error inside the steps ends them: the workbook is closed without
  /// saving, an application this worker started is quit, and 9029 is
  /// reported through the query's server object, with the text of the last
  /// automation error (or the SPREADSHEET record's description). The
  /// clipboard is left closed either way.
  ///
  /// Without a driver nothing happens; with a driver whose oQuery is no query
  /// object, the read of its aStructure is "Message not found". Without an
  /// application (New reported 9028, or an earlier export quit it) the
  /// export fails as above with "0x800706ba", the server is unavailable.
  Value Export() override;

  std::string_view className() const override { return "TQuellarToExcel"; }

 protected:
  TQuellarToExcel() = default;
  const Dispatch& dispatchTable() const override;

 private:
  class Run;  // the state and steps of one export (excel_export_run.cpp)

  /// ConvertToExcel with the decimal separator already read.
  Value SheetText(const Value& value, const Value& column, const std::string& decimalSeparator);
};

}  // namespace quellar

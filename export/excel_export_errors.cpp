/*
 * Builds the record for a number that cannot go on the sheet; Export knows it by its subsystem and
 * reports its description instead of the automation text.
 */
#include "export/excel_export_errors.h"

namespace quellar {
inline namespace exporting {
namespace {

std::string Description(SpreadsheetError error, int64_t column, const std::string& digits, int64_t width) {
  std::string where = "column " + std::to_string(column) + ": ";
  // Column 3, digits 123456 and width 5 give "column 3: the number 123456 does not fit in 5
  // characters".
  switch (error) {
    case kSpreadsheetNotFinite:
      return where + "the number is not finite";
    case kSpreadsheetTooWide:
      return where + "the number " + digits + " does not fit in " + std::to_string(width) + " characters";
  }
  return where;
}

}  // namespace

ErrorRecord SpreadsheetErrorRecord(SpreadsheetError error, int64_t column, const std::string& digits, int64_t width) {
  return {.subsystem = kSpreadsheetSubsystem,
          .subCode = error,
          .description = Description(error, column, digits, width),
          .operation = "ConvertToExcel"};
}

}  // namespace exporting
}  // namespace quellar

#include "export/excel_export_errors.h"

namespace quellar {

ErrorRecord SpreadsheetErrorRecord(SpreadsheetError error, int64_t column, const std::string& digits,
                                   int64_t width) {
  ErrorRecord record;
  record.subsystem = kSpreadsheetSubsystem;
  record.subCode = error;
  record.severity = kSeverityError;
  record.operation = "ConvertToExcel";
  const std::string where = "column " + std::to_string(column) + ": ";
  switch (error) {
    case kSpreadsheetNotFinite:
      record.description = where + "the number is not finite";
      break;
    case kSpreadsheetTooWide:
      record.description =
          where + "the number " + digits + " does not fit in " + std::to_string(width) + " characters";
      break;
  }
  return record;
}

}  // namespace quellar

/*
 * Builds the record for a number no cell can hold; Export recognises it by subsystem and reports
 * its description instead of the automation text.
 */
#include "quellar/export/excel_export_errors.h"

namespace quellar {
namespace {

std::string Description(SpreadsheetError error, int64_t column) {
  std::string where = "column " + std::to_string(column) + ": ";
  switch (error) {
    case kSpreadsheetNotFinite:
      return where + "the number is not finite";
  }
  // A code without a case yields only the prefix, such as "column 3: ".
  return where;
}

}  // namespace

ErrorRecord SpreadsheetErrorRecord(SpreadsheetError error, int64_t column) {
  return {.subsystem = kSpreadsheetSubsystem,
          .subCode = error,
          .description = Description(error, column),
          .operation = "ConvertToExcel"};
}

}  // namespace quellar

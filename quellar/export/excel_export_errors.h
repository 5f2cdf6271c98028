// The numbers that the spreadsheet export cannot put on a sheet: one
// enumerator per condition, each a record that says which column it is.
#pragma once

#include <cstdint>
#include <string>

#include "quellar/core/error.h"

namespace quellar {

/// Subsystem of the records that ConvertToExcel raises. Inside an export the
/// record ends it, and its description becomes the text of the 9029 report.
inline constexpr const char* kSpreadsheetSubsystem = "SPREADSHEET";

/// The conditions, with the description of each record (operation
/// "ConvertToExcel").
enum SpreadsheetError : int {
  /// SPREADSHEET/1001 "column <k>: the number is not finite": an infinity or
  /// a NaN, which no cell holds.
  kSpreadsheetNotFinite = 1001,
};

/// The record of a condition met in column `column`.
ErrorRecord SpreadsheetErrorRecord(SpreadsheetError error, int64_t column);

}  // namespace quellar

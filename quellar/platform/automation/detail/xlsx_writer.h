// Writes a recorded sheet as an .xlsx workbook: contents, formats, row and
// column styles, widths and the selection. Formulas are stored with an empty
// result, so that the opening application computes them. The sheet's XML is
// written row by row as the rows are read back and deflated on several
// threads, so that memory stays bounded however many rows the sheet holds.
#pragma once

#include <string>

#include "quellar/platform/automation/detail/sheet_data.h"

namespace quellar::platform::automation::detail {

/// Writes the workbook of one sheet, "Sheet1", to `path`, replacing any file
/// there; refuses (kException) when the file cannot be written.
void WriteXlsx(const SheetData& sheet, const std::string& path);

}  // namespace quellar::platform::automation::detail

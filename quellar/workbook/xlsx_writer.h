// Writes a recorded sheet as an .xlsx workbook: contents, formats, row and
// column styles, widths and the selection. Formulas are stored with an empty
// result, so that the opening application computes them. The sheet's XML is
// written row by row as the rows are read back and deflated on several
// threads, so that memory stays bounded however many rows the sheet holds.
#pragma once

#include <string>

#include "quellar/workbook/sheet_data.h"

namespace quellar::workbook {

/// Writes the workbook of one sheet, "Sheet1", to `path`, replacing any file
/// there; throws WriteError when the file cannot be written, leaving no file
/// there.
void WriteXlsx(const SheetData& sheet, const std::string& path);

}  // namespace quellar::workbook

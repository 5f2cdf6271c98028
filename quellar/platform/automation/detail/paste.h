// Pasting text into a sheet: lines become rows and tab-separated fields
// become cells, from a starting cell, each field typed as an entry.
#pragma once

#include <string_view>

#include "quellar/platform/automation/detail/entry_typing.h"
#include "quellar/workbook/area.h"
#include "quellar/workbook/sheet_data.h"

namespace quellar::platform::automation::detail {

/// Pastes `text` with its first field at (row, column) and returns the area
/// pasted (empty text: the starting cell alone, nothing changed). Lines end
/// at CR LF, LF or CR; a line end at the very end starts no further row. An
/// empty field clears its cell. Nothing is changed when the paste is refused:
/// rows or columns beyond the sheet's last, or a text longer than a cell holds.
workbook::Area PasteText(workbook::SheetData& sheet, int32_t row, int32_t column, std::string_view text,
                         const Conventions& rules);

}  // namespace quellar::platform::automation::detail

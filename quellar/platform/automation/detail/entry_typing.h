// How the application types a text that is entered or pasted into a cell:
// a number, an ISO date, one of the language's logical words, or text.
#pragma once

#include <string_view>

#include "quellar/platform/automation/detail/conventions.h"
#include "quellar/workbook/cell_text.h"
#include "quellar/workbook/sheet_data.h"

namespace quellar::platform::automation::detail {

/// The content for an entered text. Blanks around a number, date or logical
/// word are ignored.
/// - An empty text clears the cell.
/// - A number: an optional sign, digits (optionally in groups of three after
///   the thousands separator), optionally the decimal separator and digits,
///   optionally an exponent ("1.5E+3"). One too large for a number stays text.
/// - A date: year-month-day with hyphens, the year from 1900 to 9999.
/// - The language's word for true or false, in any case: a logical.
/// - Anything else, a text starting with "=" included: the text as given,
///   through CellText.
workbook::CellContent TypeEntry(std::string_view text, const Conventions& rules, const workbook::EntryPlace& place);

}  // namespace quellar::platform::automation::detail

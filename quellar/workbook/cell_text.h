// The text a cell can hold: valid UTF-8 of at most 32,767 characters (counted
// as the application counts them, in UTF-16 units).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quellar::workbook {

/// The cell a text is meant for, and the member that puts it there, named in
/// the WriteError of a text too long: "Paste: cell B7: ...".
struct EntryPlace {
  const char* member;
  int32_t row;
  int32_t column;
};

inline constexpr size_t kMaxCellText = 32767;

/// `text` without the blanks at its end: a text padded to its column's
/// width ends in many, which are passed eight at a time.
std::string_view WithoutTrailingBlanks(std::string_view text);

/// The bytes as UTF-8 text, ended at a zero byte; a byte that does not belong
/// to a valid sequence becomes U+FFFD, as a text conversion of the clipboard
/// replaces it. Throws WriteError for a text longer than a cell holds.
std::string CellText(std::string_view bytes, const EntryPlace& place);

}  // namespace quellar::workbook

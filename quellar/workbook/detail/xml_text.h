// Text and numbers as a workbook's XML parts write them.
#pragma once

#include <string>
#include <string_view>

namespace quellar::workbook::detail {

/// Appends `text` as element content: "&", "<" and ">" as entities, and the
/// control characters that XML cannot hold (all below U+0020 but tab and line
/// feed) in the application's escaped form "_x000D_".
void AppendXmlText(std::string& out, std::string_view text);

/// Whether element content written from `text` needs xml:space="preserve":
/// it starts or ends with a blank, tab or line feed, which a reader would
/// otherwise be free to drop.
bool NeedsPreservedSpace(std::string_view text);

/// Appends `text` as an attribute value in double quotes' content: "&",
/// "<", ">" and the double quote as entities.
void AppendXmlAttribute(std::string& out, std::string_view text);

/// Appends a finite number as the file holds it: 16 significant digits, or
/// 17 where 16 would not read back as `n`, an exponent ("1E+20", "1E-07")
/// where the application's general form takes one, no trailing zeros.
void AppendXmlNumber(std::string& out, double n);

}  // namespace quellar::workbook::detail

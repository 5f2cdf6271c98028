// Values rendered as SQL literal text and back, comma lists, and the display
// text of values under a picture.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/value.h"

namespace quellar {

/// SQL literal of a value by type letter ("N", "I", "D", "C", "M", "B", "L",
/// "T"; default: the value's own kind letter). Quote flag default true,
/// not-null flag default false. Texts are trimmed, not escaped (except "B").
std::string CLIPVALUE2SQL(const Value& value, const Value& type = Value(), const Value& quote = Value(),
                          const Value& notNull = Value());

/// "YYYY-MM-DD" to a date: characters 1-4, 6-7 and the last two; invalid
/// texts give the empty date.
Value SQLDATE2CLIP(std::string_view text);
inline Value SQLDATE2CLIP(const Value& text) { return SQLDATE2CLIP(std::string_view(text.text())); }

/// Display text of a value under an optional picture. Numbers give their text,
/// dates their display text, logicals ".T."/".F."; other values come back
/// unchanged. An absent or empty picture leaves the text as it is.
///
/// Pictures: for numbers, "9" or "#" is a digit position, "." the decimal
/// point, "," a thousands separator (a blank while no digit stands to its
/// left); the number is rounded to the decimals the picture shows, and a
/// number too wide for the digit positions fills them with "*". Other
/// characters stand as they are. For dates, the picture is a date format:
/// runs of y, m and d (any case) are year (2 or 4 digits), month and day, as
/// in "dd.mm.yyyy" or "YYYY-MM-DD".
Value CLIP2STR(const Value& value, const Value& picture = Value());

/// Every name through Q_LOWERCASE, joined by ", "; "" for an empty list.
std::string SQLSTRINGFROMARRAY(const Value& list);
/// The text split at every comma; pieces keep their blanks.
Value ARRAYFROMSQLSTRING(std::string_view text);
inline Value ARRAYFROMSQLSTRING(const Value& text) { return ARRAYFROMSQLSTRING(std::string_view(text.text())); }

/// Escaping without a connection is a client-library call: the client layer
/// registers it here so that the "B" rendering reaches it without core
/// depending on the client.
using EscapeFunction = std::function<std::string(std::string_view)>;
void SetConnectionlessEscape(EscapeFunction fn);
std::string ConnectionlessEscape(std::string_view text);

}  // namespace quellar

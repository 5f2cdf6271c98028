// Values rendered as SQL literal text and back, comma lists, and the display
// text of values under a picture.
#pragma once

#include <string>
#include <string_view>

#include "quellar/core/value.h"

namespace quellar {

/// A text escaped for use inside a quoted SQL literal.
using EscapeFunction = std::string (*)(std::string_view text);

/// The rules of CLIPVALUE2SQL (quellar/client/sql_literal.h): the SQL literal of a
/// value by type letter ("N", "I", "D", "C", "M", "B", "L", "T"; NIL: the
/// value's own kind letter), quote flag (NIL: true), not-null flag (NIL:
/// false). Texts are trimmed, not escaped, except "B" and a timestamp's text,
/// which go through `escape`; CLIPVALUE2SQL gives it the client library's.
/// With no escape (nullptr) such a text raises BASE/1001 "Escape function not
/// available", operation "CLIPVALUE2SQL", and its literal holds "", since an
/// unescaped text could end its literal early.
std::string SqlLiteral(const Value& value, const Value& type, const Value& quote, const Value& notNull,
                       EscapeFunction escape);

/// "YYYY-MM-DD" to a date: characters 1-4, 6-7 and the last two; invalid
/// texts give the empty date.
Value SQLDATE2CLIP(std::string_view text);
inline Value SQLDATE2CLIP(const Value& text) { return SQLDATE2CLIP(std::string_view(text.text())); }

/// Display text of a value under an optional picture. Numbers give their text,
/// dates their display text, logicals ".T."/".F."; other values come back
/// unchanged. An absent, empty or non-text picture leaves the text as it is
/// (a number keeps its leading blanks).
///
/// Number pictures, one output character per picture character:
///   "9" or "#"  a digit position; those left of the first "." take the
///               integer digits right-aligned (blanks before them), those
///               right of it the fraction digits;
///   "."         the decimal point (the first one; later ones are literal);
///               the number is rounded, halves away from zero, to as many
///               decimals as there are digit positions after it;
///   ","         a thousands separator before the point: "," when a digit
///               stands to its left, else a blank;
///   other       stands as it is.
/// A zero integer part shows as "0" in the last integer position. A negative
/// number puts "-" in the nearest digit or "," position left of its first
/// digit. A number that does not fit (too many digits, or no room for its
/// sign) turns every digit position, "," and "." into "*"; literals stay.
///   1234.5   "9,999.99"  -> "1,234.50"      0.5    "999.99"  -> "  0.50"
///   -123     "99,999"    -> "  -123"        -0.5   "9.99"    -> "-.50"
///   123456   "9,999"     -> "*****"         42     "$ 9999"  -> "$   42"
/// Date pictures are date formats: runs of y, m and d (any case) are the year
/// (four digits for a run of four or more, else two), the month and the day;
/// other characters stand as they are ("dd.mm.yyyy", "YYYY-MM-DD"). The empty
/// date shows blanks in the digit positions.
Value CLIP2STR(const Value& value, const Value& picture = Value());

/// Every name through Q_LOWERCASE, joined by ", "; "" for an empty list.
std::string SQLSTRINGFROMARRAY(const Value& list);
/// The text split at every comma; pieces keep their blanks.
Value ARRAYFROMSQLSTRING(std::string_view text);
inline Value ARRAYFROMSQLSTRING(const Value& text) { return ARRAYFROMSQLSTRING(std::string_view(text.text())); }

/// A name as one quoted identifier, whatever bytes it holds: backquotes
/// around it, a backquote inside doubled ("a`b" gives "`a``b`").
std::string QuotedName(std::string_view name);

}  // namespace quellar

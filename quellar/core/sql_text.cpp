/*
 * Renders values as SQL literals or display text, and reads dates and comma lists back. The
 * literal builder chooses a branch by type letter, leaves numbers and dates to small helpers, and
 * sends only "B" and timestamp texts through the caller's escape function. Display text is chosen
 * by the value's kind instead, with number pictures laid out in their own routine. No state is
 * kept here, but joined name lists follow the process-wide case setting.
 */
#include "quellar/core/sql_text.h"

#include "quellar/core/base_errors.h"
#include "quellar/core/error.h"
#include "quellar/core/settings.h"
#include "quellar/core/text.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace quellar {
namespace {

// A text is parsed into a number and printed again, so its raw characters never reach the unquoted
// literal.
std::string NumberLiteral(const Value& value) {
  if (value.isNumber()) return value.number().plain();
  return Number::FromText(value.text()).plain();
}

// Callers must rule out the empty date first; the cuts at 4 and 6 turn 20240315 into 2024-03-15.
std::string DateLiteral(Date d, const std::string& quote) {
  std::string c = d.compact();
  return quote + c.substr(0, 4) + "-" + c.substr(4, 2) + "-" + c.substr(6, 2) + quote;
}

bool IsDigitPosition(char c) { return c == '9' || c == '#'; }

// Lays a number into a picture of digit positions, "." and "," (the rules are
// documented with CLIP2STR).
std::string NumberPicture(const Number& n, std::string_view picture) {
  const size_t point = picture.find('.');
  const size_t intEnd = point == std::string_view::npos ? picture.size() : point;
  std::vector<size_t> intPositions, fracPositions;  // left to right
  for (size_t i = 0; i < picture.size(); ++i) {
    if (!IsDigitPosition(picture[i])) continue;
    (i < intEnd ? intPositions : fracPositions).push_back(i);
  }

  // Starting from a copy of the picture leaves its literal characters in place; only positions and
  // commas are overwritten.
  std::string out(picture);
  // Tests the picture rather than the output, because the call for a missing sign position comes
  // after digits and commas have been overwritten.
  auto overflow = [&] {
    for (size_t i = 0; i < out.size(); ++i)
      if (IsDigitPosition(picture[i]) || picture[i] == ',' || i == point) out[i] = '*';
    return out;
  };
  // Infinity and NaN have no digits: no picture holds them, as no width does.
  if (!n.isInteger() && !std::isfinite(n.asDouble())) return overflow();

  // Asking for exactly as many decimals as there are fraction positions is what lets the last loop
  // index the fraction digits without a length check.
  std::string digits = n.plain(static_cast<int>(fracPositions.size()));
  const bool negative = !digits.empty() && digits[0] == '-';
  if (negative) digits.erase(0, 1);
  const size_t dot = digits.find('.');
  std::string intDigits = digits.substr(0, dot);
  const std::string fracDigits = dot == std::string::npos ? "" : digits.substr(dot + 1);
  // A zero integer part is shown where there is room for it, else dropped.
  if (intDigits == "0" && (intPositions.empty() || (negative && intPositions.size() == 1))) intDigits.clear();
  if (intDigits.size() > intPositions.size()) return overflow();

  // Integer digits right-aligned in the integer positions, blanks before.
  const size_t blanks = intPositions.size() - intDigits.size();
  for (size_t k = 0; k < intPositions.size(); ++k) out[intPositions[k]] = k < blanks ? ' ' : intDigits[k - blanks];
  // Without integer digits this is the end of the integer part, so every comma there becomes a
  // blank and the sign search starts beside the point.
  const size_t leftmost = intDigits.empty() ? intEnd : intPositions[blanks];
  for (size_t i = 0; i < intEnd; ++i)
    if (picture[i] == ',') out[i] = i > leftmost ? ',' : ' ';
  if (negative) {
    // The sign takes the nearest free position left of the first digit.
    size_t sign = std::string::npos;
    // Everything left of the first digit is already blank, so a digit or comma position found here
    // is free; literals are skipped. For -123 in "99,999" the comma's place at index 2 takes the
    // sign.
    for (size_t i = leftmost; i-- > 0;) {
      if (IsDigitPosition(picture[i]) || picture[i] == ',') {
        sign = i;
        break;
      }
    }
    if (sign == std::string::npos) return overflow();
    out[sign] = '-';
  }
  for (size_t k = 0; k < fracPositions.size(); ++k) out[fracPositions[k]] = fracDigits[k];
  return out;
}

}  // namespace

std::string SqlLiteral(const Value& value, const Value& type, const Value& quoteFlag, const Value& notNullFlag,
                       EscapeFunction escape) {
  auto escaped = [escape](std::string_view text) -> std::string {
    // Returning before the null check means an empty text raises no error even without an escape
    // function.
    if (text.empty()) return "";
    if (escape != nullptr) return escape(text);
    RaiseError(BaseErrorRecord(kBaseNoEscape, "CLIPVALUE2SQL"));
    return "";
  };
  // Only the first character counts, and case matters: "n" reaches the default branch and gives an
  // empty literal.
  char letter = type.isText() && !type.text().empty() ? type.text()[0] : value.code();
  std::string quote = quoteFlag.isLogical() && !quoteFlag.logical() ? "" : "'";
  bool notNull = notNullFlag.isLogical() && notNullFlag.logical();
  switch (letter) {
    case 'N':
    case 'I':
      return value.isNil() ? "NULL" : NumberLiteral(value);
    case 'D': {
      Date d = value.isText() ? SQLDATE2CLIP(value).date() : value.date();
      if (!d.isEmpty()) return DateLiteral(d, quote);
      return notNull ? quote + "    -  -  " + quote : "NULL";
    }
    case 'C': {
      std::string text = value.isText() ? value.text() : (value.isNil() ? "" : value.str());
      if (IsEmptyText(text) && !notNull) return "NULL";
      return quote + AllTrim(text) + quote;
    }
    // Unlike "C", an empty text stays an empty literal here and never becomes NULL, whatever the
    // not-null flag says.
    case 'M':
      return quote + AllTrim(value.text()) + quote;
    case 'B':
      if (value.empty()) return quote + quote;
      return quote + escaped(value.text()) + quote;
    case 'L':
      return value.logical() ? "1" : "0";
    case 'T':
      // A numeric timestamp is written without quotes, and a negative one stands for NULL even
      // when the not-null flag is set.
      if (value.isNumber()) return value.number().asDouble() < 0 ? "NULL" : NumberLiteral(value);
      // Timestamp columns hold text; it is placed as an escaped literal.
      if (IsEmptyText(value.text())) return notNull ? quote + quote : "NULL";
      return quote + escaped(AllTrim(value.text())) + quote;
    default:
      return quote + quote;
  }
}

// The characters 1 to 4 and 6 to 7 and the last two, as far as the text has
// them, so that only a text of the form YYYY-MM-DD gives eight digits.
Value SQLDATE2CLIP(std::string_view text) {
  // The three parts hold at most 4, 2 and 2 characters, so they cannot overrun the buffer. A short
  // text such as "15" gives "1515", too few digits for a date.
  char compact[8];
  size_t length = 0;
  for (std::string_view part : {text.substr(0, 4), text.size() > 5 ? text.substr(5, 2) : std::string_view(),
                                text.substr(text.size() - std::min<size_t>(text.size(), 2))}) {
    std::copy(part.begin(), part.end(), compact + length);
    length += part.size();
  }
  return Value(Date::FromCompact(std::string_view(compact, length)));
}

Value CLIP2STR(const Value& value, const Value& picture) {
  const std::string& pic = picture.text();
  switch (value.kind()) {
    case Kind::kNumber:
      return Value(pic.empty() ? value.number().str() : NumberPicture(value.number(), pic));
    case Kind::kLogical:
      return Value(value.logical() ? ".T." : ".F.");
    case Kind::kDate:
      return Value(pic.empty() ? value.date().display() : value.date().display(pic));
    default:
      return value;
  }
}

std::string SQLSTRINGFROMARRAY(const Value& list) {
  std::string out;
  if (auto a = list.array()) {
    for (size_t i = 0; i < a->items.size(); ++i) {
      if (i > 0) out += ", ";
      out += Q_LOWERCASE(a->items[i].text());
    }
  }
  return out;
}

Value ARRAYFROMSQLSTRING(std::string_view text) {
  std::vector<Value> items;
  // Splitting at the bare comma does not undo the ", " used for joining: "a, b" gives "a" and "
  // b". An empty text gives one empty item, not an empty list.
  for (auto& piece : Split(text, ",")) items.emplace_back(std::move(piece));
  return Value::NewArray(std::move(items));
}

std::string QuotedName(std::string_view name) {
  std::string quoted = "`";
  for (char c : name) {
    if (c == '`') quoted += '`';
    quoted += c;
  }
  return quoted + "`";
}

}  // namespace quellar

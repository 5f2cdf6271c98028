/*
 * Decides what a typed text becomes in a cell: nothing, a number, a date, a logical or text.
 * TypeEntry tries these in turn on the trimmed text, and the first that fits wins. The parsers
 * consume a string_view from the front and accept a text only when nothing is left over, so a
 * partial match falls through to the next kind.
 */
#include "quellar/platform/automation/detail/entry_typing.h"

#include <charconv>
#include <optional>

#include "quellar/core/text.h"

namespace quellar::platform::automation::detail {
namespace {

constexpr int kFirstYear = 1900;

bool Digit(char c) { return c >= '0' && c <= '9'; }

std::string_view TrimBlanks(std::string_view s) {
  s = workbook::WithoutTrailingBlanks(s);
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  return s;
}

// Moves past the digits at the start of `s`, appending them to `out`.
size_t TakeDigits(std::string_view& s, std::string& out) {
  size_t n = 0;
  while (n < s.size() && Digit(s[n])) ++n;
  out.append(s.substr(0, n));
  s.remove_prefix(n);
  return n;
}

// An empty prefix never matches; otherwise an empty thousands separator would make TakeIntegerPart
// demand another group after "12".
bool TakePrefix(std::string_view& s, std::string_view prefix) {
  if (prefix.empty() || !s.starts_with(prefix)) return false;
  s.remove_prefix(prefix.size());
  return true;
}

// The integer part: plain digits, or a group of one to three digits followed
// by groups of exactly three, each after the thousands separator.
bool TakeIntegerPart(std::string_view& s, std::string& out, const NumberSeparators& separators) {
  const size_t first = TakeDigits(s, out);
  // More than three leading digits cannot start a group: "1234,567" stops at the comma, and
  // ParseNumber then refuses the rest.
  if (first == 0 || first > 3 || !s.starts_with(separators.thousands)) return true;
  while (TakePrefix(s, separators.thousands)) {
    // With "," as separator, "1,234" gives 1234, while "1,23" and "1,2345" are refused.
    if (TakeDigits(s, out) != 3) return false;
    if (!s.empty() && Digit(s.front())) return false;
  }
  return true;
}

// Rewrites the number in the form from_chars reads, whatever the user's separators: with "." for
// thousands and "," for decimals, "1.234,5" becomes "1234.5". A leading plus is dropped because
// from_chars does not take one.
std::optional<double> ParseNumber(std::string_view s, const NumberSeparators& separators) {
  std::string canonical;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    if (s.front() == '-') canonical += '-';
    s.remove_prefix(1);
  }
  const size_t before = canonical.size();
  if (!TakeIntegerPart(s, canonical, separators)) return std::nullopt;
  bool anyDigit = canonical.size() > before;
  if (TakePrefix(s, separators.decimal)) {
    canonical += '.';
    // TakeDigits stands first so that the decimals are consumed even when a digit was already
    // seen. "5." and ".5" pass; "." alone does not.
    anyDigit = TakeDigits(s, canonical) > 0 || anyDigit;
  }
  if (!anyDigit) return std::nullopt;
  if (!s.empty() && (s.front() == 'e' || s.front() == 'E')) {
    s.remove_prefix(1);
    canonical += 'e';
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
      canonical += s.front();
      s.remove_prefix(1);
    }
    if (TakeDigits(s, canonical) == 0) return std::nullopt;
  }
  if (!s.empty()) return std::nullopt;
  double value = 0;
  const char* end = canonical.data() + canonical.size();
  auto [ptr, error] = std::from_chars(canonical.data(), end, value);
  // A value out of double's range, such as "1e999", is no number here and ends up as text.
  if (error != std::errc() || ptr != end) return std::nullopt;
  return value;
}

std::optional<int> TakeNumber(std::string_view& s, size_t minDigits, size_t maxDigits) {
  std::string digits;
  const size_t n = TakeDigits(s, digits);
  // The bounds also guard stoi, which throws on an empty string or a value too large for int.
  if (n < minDigits || n > maxDigits) return std::nullopt;
  return std::stoi(digits);
}

std::optional<Date> ParseIsoDate(std::string_view s) {
  const auto year = TakeNumber(s, 4, 4);
  if (!year || !TakePrefix(s, "-")) return std::nullopt;
  const auto month = TakeNumber(s, 1, 2);
  if (!month || !TakePrefix(s, "-")) return std::nullopt;
  const auto day = TakeNumber(s, 1, 2);
  // "2024-2-5" passes; a year before 1900 stays text.
  if (!day || !s.empty() || *year < kFirstYear) return std::nullopt;
  const Date date = Date::FromYmd(*year, *month, *day);
  if (date.isEmpty()) return std::nullopt;
  return date;
}

}  // namespace

workbook::CellContent TypeEntry(std::string_view text, const Conventions& rules, const workbook::EntryPlace& place) {
  if (text.empty()) return std::monostate{};
  const std::string_view trimmed = TrimBlanks(text);
  // A date is safe from this step: "2024-01-05" stops after 2024 with "-01-05" left, so it is
  // refused as a number.
  if (auto number = ParseNumber(trimmed, rules.separators)) return *number;
  if (auto date = ParseIsoDate(trimmed)) return *date;
  if (!trimmed.empty()) {
    if (CaseInsensitiveEquals(trimmed, rules.words.trueWord)) return true;
    if (CaseInsensitiveEquals(trimmed, rules.words.falseWord)) return false;
  }
  // Takes the untrimmed text, so the blanks typed around it reach CellText.
  return workbook::CellText(text, place);
}

}  // namespace quellar::platform::automation::detail

/*
 * Keeps a number as a 64-bit integer or a double, together with its count of decimals, its display
 * width and, for texts a double can't hold, the exact digits. FromText fills these from text;
 * decimalText gives the value back as decimal digits, preferring exact digits, then the integer,
 * then the double. Formatting and rounding work on that text, not on the binary value. Sums,
 * differences, products and remainders of two integers stay integers while the result is defined
 * and fits, and otherwise go through doubles. Of the operators, only negation carries exact digits
 * over.
 */
#include "core/number.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace quellar {
namespace {

// Decimals are stored in eight bits, so a larger count would wrap around in the cast.
constexpr int kMaxDecimals = 255;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The shortest digits that read back as the same double, without an exponent. Fixed notation of
// the largest and smallest doubles stays under 330 characters, so the buffer holds them.
std::string ShortestFixed(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  char buf[512];
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
  return std::string(buf, res.ptr);
}

// Counts from the first nonzero digit to the last one, but at least to the end of the integer
// part: "1200" has 4, "0.00120" has 2, and zero has 0.
int CountSignificant(std::string_view intDigits, std::string_view fracDigits) {
  std::string all = std::string(intDigits) + std::string(fracDigits);
  size_t first = all.find_first_not_of('0');
  if (first == std::string::npos) return 0;
  size_t last = all.find_last_not_of('0');
  // trailing zeros of the integer part are significant for the value
  size_t end = std::max(last + 1, intDigits.size());
  return static_cast<int>(end - first);
}

// Digits beyond the range of a double read as infinity (when `large`) or 0.
double ParseDouble(const std::string& text, bool large) {
  double v = 0;
  auto res = std::from_chars(text.data(), text.data() + text.size(), v);
  // from_chars reports too large and too small by the same code and leaves v untouched, so the
  // caller has to say which of the two it was.
  if (res.ec == std::errc::result_out_of_range) {
    v = large ? std::numeric_limits<double>::infinity() : 0.0;
    if (!text.empty() && text[0] == '-') v = -v;
  }
  return v;
}

// Splits a fixed-notation decimal text into sign, integer digits without
// leading zeros and fraction digits without trailing zeros.
struct DecimalParts {
  bool negative = false;
  std::string_view intDigits;
  std::string_view fracDigits;
};

DecimalParts SplitDecimal(std::string_view text) {
  DecimalParts p;
  size_t pos = 0;
  if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) p.negative = text[pos++] == '-';
  size_t point = text.find('.', pos);
  p.intDigits = text.substr(pos, point == std::string_view::npos ? std::string_view::npos : point - pos);
  if (point != std::string_view::npos) p.fracDigits = text.substr(point + 1);
  while (!p.intDigits.empty() && p.intDigits.front() == '0') p.intDigits.remove_prefix(1);
  while (!p.fracDigits.empty() && p.fracDigits.back() == '0') p.fracDigits.remove_suffix(1);
  // Zero loses its sign here, so that "-0.00" and "0" compare equal.
  if (p.intDigits.empty() && p.fracDigits.empty()) p.negative = false;
  return p;
}

// Relies on the zeros SplitDecimal strips. Without leading zeros the longer integer part is the
// larger; fractions compare as text from the left, so .25 is below .3, and a trailing zero would
// make .50 differ from .5.
int CompareMagnitude(const DecimalParts& a, const DecimalParts& b) {
  if (a.intDigits.size() != b.intDigits.size()) return a.intDigits.size() < b.intDigits.size() ? -1 : 1;
  int c = a.intDigits.compare(b.intDigits);
  if (c == 0) c = a.fracDigits.compare(b.fracDigits);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Order of two fixed-notation decimal texts by value.
int CompareDecimalText(std::string_view a, std::string_view b) {
  DecimalParts pa = SplitDecimal(a), pb = SplitDecimal(b);
  if (pa.negative != pb.negative) return pa.negative ? -1 : 1;
  int c = CompareMagnitude(pa, pb);
  return pa.negative ? -c : c;
}

}  // namespace

// Rounds half away from zero on the decimal digits. 1.005, whose double lies slightly below it,
// gives "1.01" at 2 decimals because the decision falls on the written 5.
std::string RoundDecimalText(std::string_view text, int decimals) {
  if (decimals < 0) decimals = 0;
  size_t pos = 0;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) negative = text[pos++] == '-';
  std::string intPart, fracPart;
  while (pos < text.size() && IsDigit(text[pos])) intPart += text[pos++];
  if (pos < text.size() && text[pos] == '.') {
    ++pos;
    while (pos < text.size() && IsDigit(text[pos])) fracPart += text[pos++];
  }
  if (pos != text.size()) return std::string(text);  // nan, inf: left as they are
  if (intPart.empty()) intPart = "0";

  // Must be decided before the resize below cuts off the digit it looks at.
  bool roundUp = fracPart.size() > static_cast<size_t>(decimals) && fracPart[decimals] >= '5';
  fracPart.resize(decimals, '0');
  if (roundUp) {
    // The carry runs over both parts as one digit string. 9.995 at 2 decimals: "999" turns to
    // "000", gets a 1 in front and splits into "10" and "00". The split counts from the right
    // because the string may have grown.
    std::string digits = intPart + fracPart;
    int i = static_cast<int>(digits.size()) - 1;
    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
    if (i >= 0) {
      ++digits[i];
    } else {
      digits.insert(digits.begin(), '1');
    }
    intPart = digits.substr(0, digits.size() - decimals);
    fracPart = digits.substr(digits.size() - decimals);
  }
  size_t nz = intPart.find_first_not_of('0');
  intPart = nz == std::string::npos ? "0" : intPart.substr(nz);
  // A negative number that rounds to zero drops its sign: -0.004 at 2 decimals is "0.00".
  bool zero = intPart == "0" && fracPart.find_first_not_of('0') == std::string::npos;

  std::string out;
  if (negative && !zero) out += '-';
  out += intPart;
  if (decimals > 0) {
    out += '.';
    out += fracPart;
  }
  return out;
}

// The limits are the whole numbers that still fit 10 characters, the minus sign included. 20
// characters hold any 64-bit integer. NaN fails both comparisons and gets 10.
int Number::WidthFor(double value) { return (value < -999999999.0 || value > 9999999999.0) ? 20 : 10; }

Number Number::Integer(int64_t value) {
  Number n;
  n.isInt_ = true;
  n.int_ = value;
  n.decimals_ = 0;
  n.width_ = static_cast<uint16_t>(WidthFor(static_cast<double>(value)));
  return n;
}

Number Number::Real(double value, int decimals) {
  Number n;
  n.isInt_ = false;
  n.real_ = value;
  n.decimals_ = static_cast<uint8_t>(std::clamp(decimals, 0, kMaxDecimals));
  n.width_ = static_cast<uint16_t>(WidthFor(value));
  return n;
}

// The display width of a number read from text is the length of the whole
// text, or the count of characters before its point; from 11 on it falls back
// to the 10/20 rule of computed numbers.
Number Number::FromText(std::string_view text, bool allowExponent) {
  size_t pos = 0;
  while (pos < text.size() && IsBlank(text[pos])) ++pos;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) negative = text[pos++] == '-';
  size_t intStart = pos;
  while (pos < text.size() && IsDigit(text[pos])) ++pos;
  std::string_view intDigits = text.substr(intStart, pos - intStart);
  bool hasPoint = false;
  size_t pointPos = 0;
  std::string_view fracDigits;
  if (pos < text.size() && text[pos] == '.') {
    hasPoint = true;
    pointPos = pos++;
    size_t fracStart = pos;
    while (pos < text.size() && IsDigit(text[pos])) ++pos;
    fracDigits = text.substr(fracStart, pos - fracStart);
  }
  int exponent = 0;
  bool hasExponent = false;
  // An exponent counts only after at least one digit and with digits of its own: "1e" reads as 1.
  // The cap in the loop keeps a long run of digits from overflowing e.
  if (allowExponent && (!intDigits.empty() || !fracDigits.empty()) && pos < text.size() &&
      (text[pos] == 'e' || text[pos] == 'E')) {
    size_t epos = pos + 1;
    bool eneg = false;
    if (epos < text.size() && (text[epos] == '-' || text[epos] == '+')) eneg = text[epos++] == '-';
    size_t edigits = epos;
    long e = 0;
    while (epos < text.size() && IsDigit(text[epos])) {
      e = std::min<long>(e * 10 + (text[epos] - '0'), 100000);
      ++epos;
    }
    if (epos > edigits) {
      hasExponent = true;
      exponent = static_cast<int>(eneg ? -e : e);
    }
  }

  Number n;
  std::string clean;
  if (negative) clean += '-';
  // A text without digits becomes "0" and so reads as integer zero; ".5" becomes "0.5".
  clean += intDigits.empty() ? std::string_view("0") : intDigits;
  if (!fracDigits.empty()) {
    clean += '.';
    clean += fracDigits;
  }

  if (hasExponent) {
    std::string full = clean + "e" + std::to_string(exponent);
    double v = ParseDouble(full, exponent > 0);
    n.isInt_ = false;
    n.real_ = v;
    // The exponent shifts the point: "1.25e1" is 12.5 and keeps 2 - 1 = 1 decimal, while "1e-40"
    // is held to 30.
    n.decimals_ = static_cast<uint8_t>(std::clamp(static_cast<int>(fracDigits.size()) - exponent, 0, 30));
    n.width_ = static_cast<uint16_t>(WidthFor(v));
    return n;
  }

  n.decimals_ = static_cast<uint8_t>(std::min<size_t>(fracDigits.size(), kMaxDecimals));
  bool parsedInt = false;
  // "12." is still an integer, but "12.00" becomes a double with 2 decimals. An integer text
  // beyond 64 bits fails the parse and takes the double path below.
  if (!hasPoint || fracDigits.empty()) {
    int64_t v = 0;
    auto res = std::from_chars(clean.data(), clean.data() + clean.size(), v);
    if (res.ec == std::errc() && res.ptr == clean.data() + clean.size()) {
      n.isInt_ = true;
      n.int_ = v;
      parsedInt = true;
    }
  }
  if (!parsedInt) {
    n.isInt_ = false;
    n.real_ = ParseDouble(clean, !intDigits.empty() && intDigits.find_first_not_of('0') != std::string_view::npos);
    // A double gives back any 15 significant digits unchanged, but not always more, so longer
    // texts keep their own digits beside the rounded double.
    if (CountSignificant(intDigits, fracDigits) > 15) n.exact_ = clean;
  }

  // An empty text has no width of its own and takes the computed rule.
  size_t count = hasPoint ? std::max<size_t>(pointPos, 1) : text.size();
  size_t width = (count >= 11 || count == 0) ? WidthFor(n.asDouble()) : count;
  // Exact digits are shown whole in every text form, so the width holds them
  // (a negative DECIMAL(30,10) has 21 characters before its point).
  if (!n.exact_.empty()) width = std::max(width, std::min(n.exact_.find('.'), n.exact_.size()));
  n.width_ = static_cast<uint16_t>(std::min<size_t>(width, 65535));
  return n;
}

int64_t Number::asInt() const {
  if (isInt_) return int_;
  if (std::isnan(real_)) return 0;
  // The bound is 2^63, one above the largest int64_t. Casting a double outside the range is
  // undefined, so such values stop at the limits and NaN gives 0.
  if (real_ >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
  if (real_ <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(real_);
}

// Changes only how many decimals are shown; value, exact digits and width stay.
Number Number::withDecimals(int decimals) const {
  Number n = *this;
  n.decimals_ = static_cast<uint8_t>(std::clamp(decimals, 0, kMaxDecimals));
  return n;
}

std::string Number::decimalText() const {
  if (!exact_.empty()) return exact_;
  if (isInt_) return std::to_string(int_);
  return ShortestFixed(real_);
}

std::string Number::str(int width, int decimals) const {
  if (width < 0) width = 0;
  // Infinity and NaN fit no width.
  if (!isInt_ && !std::isfinite(real_)) return std::string(width, '*');
  // The width is checked after rounding, which can add a digit: 9.99 at 1 decimal is "10.0" and
  // fills a width of 3 with asterisks.
  std::string text = RoundDecimalText(decimalText(), decimals);
  if (text.size() > static_cast<size_t>(width)) return std::string(width, '*');
  return std::string(width - text.size(), ' ') + text;
}

// width_ covers only the part before the point, so the point and the decimals are added: "-12.50"
// read from text has width 3 and 2 decimals, which makes 6.
std::string Number::str() const { return str(width_ + (decimals_ > 0 ? decimals_ + 1 : 0), decimals_); }

std::string Number::plain() const { return RoundDecimalText(decimalText(), decimals_); }

std::string Number::plain(int decimals) const { return RoundDecimalText(decimalText(), decimals); }

Number Number::operator+(const Number& o) const {
  int dec = std::max(decimals_, o.decimals_);
  if (isInt_ && o.isInt_) {
    int64_t r;
    // On overflow the sum is made again in doubles, which keeps the magnitude but may lose the
    // last digits.
    if (!__builtin_add_overflow(int_, o.int_, &r)) return Integer(r).withDecimals(dec);
  }
  return Real(asDouble() + o.asDouble(), dec);
}

Number Number::operator-(const Number& o) const {
  int dec = std::max(decimals_, o.decimals_);
  if (isInt_ && o.isInt_) {
    int64_t r;
    if (!__builtin_sub_overflow(int_, o.int_, &r)) return Integer(r).withDecimals(dec);
  }
  return Real(asDouble() - o.asDouble(), dec);
}

Number Number::operator*(const Number& o) const {
  // Decimals add up, as in 1.25 * 0.5 = 0.625 with 2 + 1; both branches clamp the sum to
  // kMaxDecimals.
  int dec = decimals_ + o.decimals_;
  if (isInt_ && o.isInt_) {
    int64_t r;
    if (!__builtin_mul_overflow(int_, o.int_, &r)) return Integer(r).withDecimals(dec);
  }
  return Real(asDouble() * o.asDouble(), dec);
}

// Two integers divide as doubles too, so 7 / 2 is 3.5. The 2 sets only the decimals shown; the
// quotient keeps its full precision.
Number Number::operator/(const Number& o) const { return Real(asDouble() / o.asDouble(), 2); }

Number Number::operator%(const Number& o) const {
  int dec = std::max(decimals_, o.decimals_);
  // A zero divisor and the smallest integer by -1 are undefined for the built-in %, so both go to
  // fmod, which gives NaN for the zero divisor. Either way the result takes the sign of the left
  // operand: -7 % 3 is -1.
  if (isInt_ && o.isInt_ && o.int_ != 0 && !(int_ == std::numeric_limits<int64_t>::min() && o.int_ == -1)) {
    return Integer(int_ % o.int_).withDecimals(dec);
  }
  return Real(std::fmod(asDouble(), o.asDouble()), dec);
}

Number Number::operator-() const {
  // The smallest integer has no positive counterpart in 64 bits and becomes a double.
  if (isInt_ && int_ != std::numeric_limits<int64_t>::min()) return Integer(-int_).withDecimals(decimals_);
  Number n = Real(-asDouble(), decimals_);
  if (!exact_.empty()) n.exact_ = exact_[0] == '-' ? exact_.substr(1) : "-" + exact_;
  return n;
}

int Number::compare(const Number& o) const {
  // Integers compare as integers, since doubles merge neighbours above 2^53.
  if (isInt_ && o.isInt_) return int_ < o.int_ ? -1 : (int_ > o.int_ ? 1 : 0);
  if ((!exact_.empty() || !o.exact_.empty()) && std::isfinite(asDouble()) && std::isfinite(o.asDouble())) {
    // Exact digits are beyond a double's precision: compare decimal texts.
    return CompareDecimalText(decimalText(), o.decimalText());
  }
  double a = asDouble(), b = o.asDouble();
  return a < b ? -1 : (a > b ? 1 : 0);
}

Number Number::integerPart() const {
  if (isInt_) return Integer(int_);
  // Cutting the text at the point truncates toward zero; FromText then makes an integer of it, or
  // keeps the exact digits when it is beyond 64 bits.
  if (!exact_.empty()) return FromText(RoundDecimalText(exact_.substr(0, exact_.find('.')), 0));
  double t = std::trunc(real_);
  // The bound lies just below 2^63, so the cast stays in range. NaN fails the test and remains a
  // double.
  if (std::fabs(t) < 9.2e18) return Integer(static_cast<int64_t>(t));
  return Real(t, 0);
}

Number Number::rounded(int decimals) const {
  if (decimals < 0) decimals = 0;
  Number n = FromText(RoundDecimalText(decimalText(), decimals));
  n.decimals_ = static_cast<uint8_t>(std::min(decimals, kMaxDecimals));
  // FromText took the width from the length of the rounded text; a computed number follows the
  // 10/20 rule instead.
  size_t width = WidthFor(n.asDouble());
  // Without a point find returns npos, and the min turns that into the full length of the digits.
  if (!n.exact_.empty()) width = std::max(width, std::min(n.exact_.find('.'), n.exact_.size()));
  n.width_ = static_cast<uint16_t>(std::min<size_t>(width, 65535));
  return n;
}

}  // namespace quellar

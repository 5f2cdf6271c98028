#include "quellar/core/number.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>

namespace quellar {
namespace {

constexpr int kMaxDecimals = 255;
// The most decimals a number read with an exponent gets.
constexpr int kMaxExponentDecimals = 30;
// Room for the shortest text of any double ("-2.2250738585072014e-308").
constexpr size_t kShortestRoom = 32;
// Integers of up to 18 digits fit 64 bits whatever the digits.
constexpr size_t kSafeIntegerDigits = 18;
// Distinct decimals of at most 15 significant digits read as distinct
// doubles, so such a decimal that reads as a double is that double's
// shortest form.
constexpr int kExactDecimalDigits = 15;
constexpr double kExactDecimalLimit = 1e15;
// 10^0 to 10^15.
constexpr std::array<uint64_t, kExactDecimalDigits + 1> kPowersOfTen = [] {
  std::array<uint64_t, kExactDecimalDigits + 1> powers{};
  uint64_t power = 1;
  for (uint64_t& p : powers) {
    p = power;
    power *= 10;
  }
  return powers;
}();

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Room for the longest fixed form of a 64-bit integer or a double.
constexpr size_t kDigitsRoom = 512;
// Room for a rounded text made without allocating.
constexpr size_t kRoundedRoom = kDigitsRoom + 264;

// Over the integer digits followed by the fraction digits: from the first
// digit that is not 0 to the last one that is not 0, or to the end of the
// integer digits when that comes later (their trailing zeros count).
int CountSignificant(std::string_view intDigits, std::string_view fracDigits) {
  const size_t total = intDigits.size() + fracDigits.size();
  auto digit = [&](size_t i) { return i < intDigits.size() ? intDigits[i] : fracDigits[i - intDigits.size()]; };
  size_t first = 0;
  while (first < total && digit(first) == '0') ++first;
  if (first == total) return 0;
  size_t last = total - 1;
  while (digit(last) == '0') --last;
  return static_cast<int>(std::max(last + 1, intDigits.size()) - first);
}

// Digits beyond the range of a double read as infinity (when `large`) or 0.
double ParseDouble(std::string_view text, bool large) {
  double v = 0;
  auto res = std::from_chars(text.data(), text.data() + text.size(), v);
  if (res.ec == std::errc::result_out_of_range) {
    v = large ? std::numeric_limits<double>::infinity() : 0.0;
    if (!text.empty() && text[0] == '-') v = -v;
  }
  return v;
}

// The powers of ten that are exact doubles: 10^0 to 10^22.
constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The double nearest to a decimal of at most 15 digits past its leading
// zeros and at most 22 fraction digits: the digits as a whole number and a
// power of ten are both exact doubles, so one division rounds correctly, as
// parsing the text would. False for other decimals.
bool ExactDecimal(bool negative, std::string_view intDigits, std::string_view fracDigits, double& value) {
  if (fracDigits.size() >= std::size(kExactPowers)) return false;
  uint64_t whole = 0;
  int digits = 0;
  for (std::string_view part : {intDigits, fracDigits}) {
    for (char c : part) {
      if (digits == 0 && c == '0') continue;
      if (++digits > kExactDecimalDigits) return false;
      whole = whole * 10 + static_cast<uint64_t>(c - '0');
    }
  }
  value = static_cast<double>(whole) / kExactPowers[fracDigits.size()];
  if (negative) value = -value;
  return true;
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
  if (p.intDigits.empty() && p.fracDigits.empty()) p.negative = false;
  return p;
}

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

// The text of `units` × 10^-scale with `decimals` (at least scale) fraction
// digits, written to `out`. A value that is zero has no sign. The digits
// are made from the right in a small buffer: the fraction's `scale` digits
// (with the zeros that lead it), the point, the integer digits.
size_t UnitsText(bool negative, uint64_t units, int scale, int decimals, char* out) {
  char digits[48];  // 20 integer digits, the point, 15 fraction digits
  char* const end = digits + sizeof digits;
  char* at = end;
  const bool sign = negative && units != 0;
  if (decimals > 0) {
    for (int i = 0; i < scale; ++i) {
      *--at = static_cast<char>('0' + units % 10);
      units /= 10;
    }
    *--at = '.';
  }
  do {
    *--at = static_cast<char>('0' + units % 10);
    units /= 10;
  } while (units != 0);
  char* write = out;
  if (sign) *write++ = '-';
  write = std::copy(at, end, write);
  for (int i = scale; i < decimals; ++i) *write++ = '0';
  return static_cast<size_t>(write - out);
}

// The magnitude of a double in units of 10^-decimals (at most 3), rounded
// half away from zero as the double's shortest decimal form is, told from
// the double itself: that form lies within half a unit in the last place of
// it, so when no halfway point between two units lies that near, both round
// alike. False when one does, or the double is too large or not finite.
// The double times 10^decimals is exact in a 64-bit mantissa.
bool NearestUnits(double value, int decimals, uint64_t& units) {
  if constexpr (std::numeric_limits<long double>::digits < 64) {
    return false;
  } else {
    constexpr int kMostDecimals = 3;
    if (decimals > kMostDecimals || !(std::fabs(value) < kExactDecimalLimit)) return false;
    const double magnitude = std::fabs(value);
    const long double power = static_cast<long double>(kPowersOfTen[decimals]);
    const long double scaled = static_cast<long double>(magnitude) * power;
    const long double whole = std::floor(scaled);
    const long double fraction = scaled - whole;
    const long double reach =
        static_cast<long double>(std::nextafter(magnitude, std::numeric_limits<double>::infinity()) - magnitude) / 2 *
        power;
    if (std::fabs(fraction - 0.5L) <= reach) return false;
    units = static_cast<uint64_t>(whole) + (fraction > 0.5L ? 1 : 0);
    return true;
  }
}

// The shortest text that reads back as the finite `value`: fixed, or with an
// exponent written without "+" and leading zeros ("1e20", "1.17549e-38")
// when that is shorter.
std::string ShortestText(double value) {
  char fixed[kDigitsRoom];
  const char* const fixedEnd = std::to_chars(fixed, fixed + sizeof fixed, value, std::chars_format::fixed).ptr;
  char scientific[kShortestRoom];
  const char* const end =
      std::to_chars(scientific, scientific + sizeof scientific, value, std::chars_format::scientific).ptr;
  const std::string_view all(scientific, static_cast<size_t>(end - scientific));
  const size_t e = all.find('e');
  std::string out(all.substr(0, e + 1));
  size_t at = e + 1;
  if (all[at] == '-') out += all[at];
  ++at;  // the sign
  while (at + 1 < all.size() && all[at] == '0') ++at;
  out += all.substr(at);
  const size_t fixedLength = static_cast<size_t>(fixedEnd - fixed);
  return fixedLength <= out.size() ? std::string(fixed, fixedLength) : out;
}

// `text` right-aligned in `width` characters, or as it is when longer.
std::string RightAligned(std::string_view text, int width) {
  const size_t room = static_cast<size_t>(std::max(width, 0));
  std::string out(room > text.size() ? room - text.size() : 0, ' ');
  out += text;
  return out;
}

}  // namespace

size_t RoundDecimalInto(std::string_view text, int decimals, char* out) {
  if (decimals < 0) decimals = 0;
  size_t pos = 0;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) negative = text[pos++] == '-';
  const size_t intStart = pos;
  while (pos < text.size() && IsDigit(text[pos])) ++pos;
  const std::string_view intPart = text.substr(intStart, pos - intStart);
  std::string_view fracPart;
  if (pos < text.size() && text[pos] == '.') {
    const size_t fracStart = ++pos;
    while (pos < text.size() && IsDigit(text[pos])) ++pos;
    fracPart = text.substr(fracStart, pos - fracStart);
  }
  if (pos != text.size()) {  // nan, inf: left as they are
    std::memcpy(out, text.data(), text.size());
    return text.size();
  }

  // The integer digits (a lone 0 when there are none), the point and the
  // fraction cut or filled to `decimals`, laid out behind room for a carry
  // digit and the sign.
  const size_t kept = static_cast<size_t>(decimals);
  char* digits = out + 2;
  size_t intLen = intPart.empty() ? 1 : intPart.size();
  if (intPart.empty()) {
    digits[0] = '0';
  } else {
    std::memcpy(digits, intPart.data(), intLen);
  }
  char* fraction = digits + intLen + 1;
  if (kept > 0) {
    digits[intLen] = '.';
    const size_t copied = std::min(fracPart.size(), kept);
    std::copy_n(fracPart.begin(), copied, fraction);
    std::memset(fraction + copied, '0', kept - copied);
  }
  if (fracPart.size() > kept && fracPart[kept] >= '5') {
    // Halves away from zero: add one at the last kept digit, carrying
    // over the point, and into a new leading digit when every digit was 9.
    char* at = kept > 0 ? fraction + kept - 1 : digits + intLen - 1;
    for (;;) {
      if (at == digits + intLen) --at;  // the point
      if (at < digits) {
        *--digits = '1';
        ++intLen;
        break;
      }
      if (*at != '9') {
        ++*at;
        break;
      }
      *at-- = '0';
    }
  }
  while (intLen > 1 && digits[0] == '0') {
    ++digits;
    --intLen;
  }
  const bool zero =
      intLen == 1 && digits[0] == '0' && std::all_of(fraction, fraction + kept, [](char c) { return c == '0'; });
  char* begin = digits;
  if (negative && !zero) *--begin = '-';
  const size_t length = static_cast<size_t>(digits - begin) + intLen + (kept > 0 ? kept + 1 : 0);
  std::memmove(out, begin, length);
  return length;
}

std::string RoundDecimalText(std::string_view text, int decimals) {
  std::string out(RoundDecimalRoom(text, decimals), '\0');
  out.resize(RoundDecimalInto(text, decimals, out.data()));
  return out;
}

const std::string& Number::NoDigits() {
  static const std::string none;
  return none;
}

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

// The form the server sends numbers in, read in one pass: an optional "-",
// at least one digit and, optionally, a point with at least one digit, and
// nothing else; integers of at most 18 digits, decimals of at most 19 digits
// of which at most 15 significant. The result is the one of the general
// reading below.
bool Number::FromPlainText(std::string_view text, Number& n) {
  const char* p = text.data();
  const char* const end = p + text.size();
  const bool negative = p != end && *p == '-';
  if (negative) ++p;
  const char* const intStart = p;
  uint64_t whole = 0;
  for (; p != end && IsDigit(*p); ++p) whole = whole * 10 + static_cast<uint64_t>(*p - '0');
  const size_t intCount = static_cast<size_t>(p - intStart);
  if (intCount == 0 || intCount > kSafeIntegerDigits) return false;
  if (p == end) {
    n.isInt_ = true;
    n.int_ = negative ? -static_cast<int64_t>(whole) : static_cast<int64_t>(whole);
    n.width_ = static_cast<uint16_t>(text.size() >= 11 ? WidthFor(n.asDouble()) : text.size());
    return true;
  }
  if (*p != '.') return false;
  const size_t pointPos = static_cast<size_t>(p - text.data());
  const char* const fracStart = ++p;
  for (; p != end && IsDigit(*p); ++p) whole = whole * 10 + static_cast<uint64_t>(*p - '0');
  const size_t fracCount = static_cast<size_t>(p - fracStart);
  // Up to 19 digits the whole number is exact in 64 bits; below 10^15 it has
  // at most 15 significant digits.
  if (p != end || fracCount == 0 || intCount + fracCount > 19 || whole >= kPowersOfTen[kExactDecimalDigits]) {
    return false;
  }
  n.isInt_ = false;
  n.real_ = static_cast<double>(whole) / kExactPowers[fracCount];
  if (negative) n.real_ = -n.real_;
  n.decimals_ = static_cast<uint8_t>(fracCount);
  n.width_ = static_cast<uint16_t>(pointPos >= 11 ? WidthFor(n.real_) : std::max<size_t>(pointPos, 1));
  return true;
}

// The display width of a number read from text is the length of the whole
// text, or the count of characters before its point; from 11 on it falls back
// to the 10/20 rule of computed numbers.
Number Number::FromText(std::string_view text, bool allowExponent) {
  Number n;
  if (FromPlainText(text, n)) return n;
  size_t pos = 0;
  while (pos < text.size() && IsBlank(text[pos])) ++pos;
  const size_t signStart = pos;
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

  // The number as from_chars reads it: an optional "-", the integer digits
  // (a lone 0 when there are none) and, when there are fraction digits, the
  // point and those. Most texts hold it as they are, from the sign on.
  const bool plusSign = intStart > signStart && !negative;
  size_t numberEnd = intStart + intDigits.size();
  if (!fracDigits.empty()) numberEnd += 1 + fracDigits.size();
  std::string built;
  std::string_view clean;
  if (!intDigits.empty() && !plusSign && !hasExponent) {
    clean = text.substr(signStart, numberEnd - signStart);
  } else {
    if (negative) built += '-';
    built += intDigits.empty() ? std::string_view("0") : intDigits;
    if (!fracDigits.empty()) {
      built += '.';
      built += fracDigits;
    }
    clean = built;
  }

  if (hasExponent) {
    built += "e" + std::to_string(exponent);
    double v = ParseDouble(built, exponent > 0);
    n.isInt_ = false;
    n.real_ = v;
    const int places = static_cast<int>(fracDigits.size()) - exponent;
    n.decimals_ = static_cast<uint8_t>(std::clamp(places, 0, kMaxExponentDecimals));
    n.beyondDecimals_ = places > kMaxExponentDecimals && v != 0.0;
    n.width_ = static_cast<uint16_t>(WidthFor(v));
    return n;
  }

  n.decimals_ = static_cast<uint8_t>(std::min<size_t>(fracDigits.size(), kMaxDecimals));
  bool parsedInt = false;
  if (!hasPoint || fracDigits.empty()) {
    if (intDigits.size() <= kSafeIntegerDigits) {
      int64_t v = 0;
      for (char c : intDigits) v = v * 10 + (c - '0');
      n.isInt_ = true;
      n.int_ = negative ? -v : v;
      parsedInt = true;
    } else {
      int64_t v = 0;
      auto res = std::from_chars(clean.data(), clean.data() + clean.size(), v);
      if (res.ec == std::errc() && res.ptr == clean.data() + clean.size()) {
        n.isInt_ = true;
        n.int_ = v;
        parsedInt = true;
      }
    }
  }
  if (!parsedInt) {
    n.isInt_ = false;
    if (!ExactDecimal(negative, intDigits, fracDigits, n.real_)) {
      n.real_ = ParseDouble(clean, !intDigits.empty() && intDigits.find_first_not_of('0') != std::string_view::npos);
      if (CountSignificant(intDigits, fracDigits) > 15) n.setExact(std::string(clean));
    }
  }

  // An empty text has no width of its own and takes the computed rule.
  size_t count = hasPoint ? std::max<size_t>(pointPos, 1) : text.size();
  size_t width = (count >= 11 || count == 0) ? WidthFor(n.asDouble()) : count;
  // Exact digits are shown whole in every text form, so the width holds them
  // (a negative DECIMAL(30,10) has 21 characters before its point).
  if (n.exact_) width = std::max(width, std::min(n.exact_->find('.'), n.exact_->size()));
  n.width_ = static_cast<uint16_t>(std::min<size_t>(width, 65535));
  return n;
}

int64_t Number::realAsInt() const {
  if (std::isnan(real_)) return 0;
  if (real_ >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
  if (real_ <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(real_);
}

Number Number::withDecimals(int decimals) const {
  Number n = *this;
  n.decimals_ = static_cast<uint8_t>(std::clamp(decimals, 0, kMaxDecimals));
  n.beyondDecimals_ = false;  // the caller's decimals are the ones to show
  return n;
}

std::string_view Number::digitsInto(char* buffer) const {
  if (exact_) return *exact_;
  if (!isInt_ && std::isnan(real_)) return "nan";
  if (!isInt_ && std::isinf(real_)) return real_ < 0 ? "-inf" : "inf";
  const char* end = isInt_ ? std::to_chars(buffer, buffer + kDigitsRoom, int_).ptr
                           : std::to_chars(buffer, buffer + kDigitsRoom, real_, std::chars_format::fixed).ptr;
  return std::string_view(buffer, static_cast<size_t>(end - buffer));
}

std::string Number::decimalText() const {
  char digits[kDigitsRoom];
  return std::string(digitsInto(digits));
}

template <class Use>
auto Number::withPlainText(int decimals, Use use) const {
  char text[std::max(PlainRoom(kMaxDecimals), kRoundedRoom)];
  // Where the double alone tells its rounding, that is also the rounding of
  // the decimal it was read from (the double lies within half a unit in its
  // last place of that decimal, and no halfway point does), so it is asked
  // first: a computed double, such as a percentage, is seldom exactly a
  // decimal of its decimals, which plainInto would find out only after its
  // work.
  uint64_t units;
  if (!isInt_ && !exact_ && NearestUnits(real_, std::max(decimals, 0), units)) {
    return use(std::string_view(text, UnitsText(real_ < 0, units, std::max(decimals, 0), std::max(decimals, 0), text)));
  }
  if (const size_t length = plainInto(decimals, text)) return use(std::string_view(text, length));
  char digits[kDigitsRoom];
  const std::string_view full = digitsInto(digits);
  if (RoundDecimalRoom(full, decimals) <= sizeof text) {
    return use(std::string_view(text, RoundDecimalInto(full, decimals, text)));
  }
  return use(std::string_view(RoundDecimalText(full, decimals)));
}

size_t Number::plainInto(int decimals, char* out) const {
  decimals = std::max(decimals, 0);
  if (exact_ || decimals > kMaxDecimals) return 0;
  // The magnitude in units of 10^-scale.
  uint64_t units;
  int scale = 0;
  bool negative;
  if (isInt_) {
    negative = int_ < 0;
    units = negative ? 0 - static_cast<uint64_t>(int_) : static_cast<uint64_t>(int_);
  } else {
    scale = decimals_;
    if (scale > kExactDecimalDigits || !(std::fabs(real_) < kExactDecimalLimit)) return 0;
    const double power = static_cast<double>(kPowersOfTen[scale]);
    const double scaled = std::round(real_ * power);
    if (!(std::fabs(scaled) < kExactDecimalLimit) || scaled / power != real_) return 0;
    negative = scaled < 0;
    units = static_cast<uint64_t>(std::fabs(scaled));
  }
  if (decimals < scale) {
    // Halves away from zero: the first digit dropped decides.
    const uint64_t step = kPowersOfTen[scale - decimals];
    units = units / step + (units % step >= step / 2 ? 1 : 0);
    scale = decimals;
  }
  return UnitsText(negative, units, scale, decimals, out);
}

std::string Number::str(int width, int decimals) const {
  if (width < 0) width = 0;
  // Infinity and NaN fit no width.
  if (!isInt_ && !std::isfinite(real_)) return std::string(width, '*');
  return withPlainText(decimals, [width](std::string_view text) {
    if (text.size() > static_cast<size_t>(width)) return std::string(width, '*');
    std::string out(static_cast<size_t>(width) - text.size(), ' ');
    out += text;
    return out;
  });
}

bool Number::fixedShowsValue(size_t fixedLength) const {
  return !beyondDecimals_ && fixedLength <= static_cast<size_t>(width_) + (decimals_ > 0 ? decimals_ + 1u : 0u);
}

std::string Number::str() const {
  const int width = width_ + (decimals_ > 0 ? decimals_ + 1 : 0);
  // Integers and exact digits always fit their width; infinity and NaN fit none.
  if (isInt_ || exact_ || !std::isfinite(real_)) return str(width, decimals_);
  return withPlainText(decimals_, [this, width](std::string_view text) {
    return RightAligned(fixedShowsValue(text.size()) ? text : std::string_view(ShortestText(real_)), width);
  });
}

std::string Number::plain() const {
  // Wider than its width, the fixed text still shows every digit here.
  if (beyondDecimals_ && std::isfinite(real_)) return ShortestText(real_);
  return plain(decimals_);
}

std::string Number::plain(int decimals) const {
  return withPlainText(decimals, [](std::string_view text) { return std::string(text); });
}

Number Number::operator+(const Number& o) const {
  int dec = std::max(decimals_, o.decimals_);
  if (isInt_ && o.isInt_) {
    int64_t r;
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
  int dec = decimals_ + o.decimals_;
  if (isInt_ && o.isInt_) {
    int64_t r;
    if (!__builtin_mul_overflow(int_, o.int_, &r)) return Integer(r).withDecimals(dec);
  }
  return Real(asDouble() * o.asDouble(), dec);
}

Number Number::operator/(const Number& o) const { return Real(asDouble() / o.asDouble(), 2); }

Number Number::operator%(const Number& o) const {
  int dec = std::max(decimals_, o.decimals_);
  if (isInt_ && o.isInt_ && o.int_ != 0 && !(int_ == std::numeric_limits<int64_t>::min() && o.int_ == -1)) {
    return Integer(int_ % o.int_).withDecimals(dec);
  }
  return Real(std::fmod(asDouble(), o.asDouble()), dec);
}

Number Number::operator-() const {
  if (isInt_ && int_ != std::numeric_limits<int64_t>::min()) return Integer(-int_).withDecimals(decimals_);
  Number n = Real(-asDouble(), decimals_);
  n.beyondDecimals_ = beyondDecimals_;
  if (exact_) n.setExact((*exact_)[0] == '-' ? exact_->substr(1) : "-" + *exact_);
  return n;
}

int Number::compare(const Number& o) const {
  if (isInt_ && o.isInt_) return int_ < o.int_ ? -1 : (int_ > o.int_ ? 1 : 0);
  if ((exact_ || o.exact_) && std::isfinite(asDouble()) && std::isfinite(o.asDouble())) {
    // Exact digits are beyond a double's precision: compare decimal texts.
    return CompareDecimalText(decimalText(), o.decimalText());
  }
  double a = asDouble(), b = o.asDouble();
  return a < b ? -1 : (a > b ? 1 : 0);
}

Number Number::integerPart() const {
  if (isInt_) return Integer(int_);
  if (exact_) return FromText(RoundDecimalText(exact_->substr(0, exact_->find('.')), 0));
  double t = std::trunc(real_);
  if (std::fabs(t) < 9.2e18) return Integer(static_cast<int64_t>(t));
  return Real(t, 0);
}

Number Number::rounded(int decimals) const {
  if (decimals < 0) decimals = 0;
  Number n = FromText(RoundDecimalText(decimalText(), decimals));
  n.decimals_ = static_cast<uint8_t>(std::min(decimals, kMaxDecimals));
  size_t width = WidthFor(n.asDouble());
  if (n.exact_) width = std::max(width, std::min(n.exact_->find('.'), n.exact_->size()));
  n.width_ = static_cast<uint16_t>(std::min<size_t>(width, 65535));
  return n;
}

}  // namespace quellar

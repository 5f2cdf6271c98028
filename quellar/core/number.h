// Numbers of the dynamic value type: an integer or a double with a decimals
// count and a display width, plus the exact digits of a number read from text
// for as long as no arithmetic has touched it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace quellar {

class Number {
 public:
  Number() = default;

  /// An integer constant, count or size: 0 decimals, width 10 (20 when large).
  static Number Integer(int64_t value);
  /// A double shown with `decimals` fraction digits, width 10 or 20.
  static Number Real(double value, int decimals);
  /// Text to number: leading blanks, tabs, CR and LF skipped, an optional sign,
  /// digits, optionally "." and digits; the first other character ends it (a
  /// text that does not start with a number gives 0). With `allowExponent`,
  /// an exponent ("e+30") is read too. Decimals: the digits after the point.
  /// Display width: the whole text's length without a point, else the
  /// characters before the point (at least 1); 10 or 20 as for integers from
  /// 11 on and for an empty text. Values with more than 15 significant digits
  /// keep their exact digits, and their width holds all integer characters.
  static Number FromText(std::string_view text, bool allowExponent = false);

  bool isInteger() const { return isInt_; }
  int64_t asInt() const { return isInt_ ? int_ : realAsInt(); }  ///< truncated toward zero
  double asDouble() const { return isInt_ ? static_cast<double>(int_) : real_; }
  int decimals() const { return decimals_; }
  int width() const { return width_; }
  bool isZero() const { return isInt_ ? int_ == 0 : real_ == 0.0; }
  /// The digits this number was read from, when a double cannot hold them.
  const std::string& exactDigits() const { return exact_ ? *exact_ : NoDigits(); }

  Number withDecimals(int decimals) const;

  /// Right-aligned in `width` characters with `decimals` fraction digits,
  /// halves rounded away from zero; `width` asterisks when it does not fit
  /// (always for infinity and NaN). A value that rounds to zero has no sign.
  std::string str(int width, int decimals) const;
  /// As above with the number's own width (plus point and decimals), except
  /// that a double whose text would not show its value there (one wider than
  /// that width, or one read with more fraction digits than its decimals
  /// hold, as 1.17549e-38) is its shortest text that reads back as the same
  /// double, right-aligned when it fits: "1e20", "-1e300", "1.17549e-38".
  std::string str() const;
  /// Trimmed text used in SQL and dump files: never asterisks, it widens; a
  /// double read with more fraction digits than its decimals hold is its
  /// shortest text, as in str().
  std::string plain() const;
  /// Plain text with the given decimals (rounded, or filled with zeros).
  std::string plain(int decimals) const;
  /// Room plainInto needs for `decimals`.
  static constexpr size_t PlainRoom(int decimals) { return 24 + static_cast<size_t>(decimals > 0 ? decimals : 0); }
  /// plain(decimals) written to `out`, which has PlainRoom(decimals)
  /// characters, without allocating: for integers, and for doubles that are
  /// a decimal of at most 15 significant digits and decimals() fraction
  /// digits (as nearly all numbers read from text are). Returns the count
  /// written, or 0 (nothing written) for other numbers and above 255 decimals.
  size_t plainInto(int decimals, char* out) const;

  Number operator+(const Number& other) const;
  Number operator-(const Number& other) const;
  Number operator*(const Number& other) const;
  /// The caller handles a zero divisor (an error of the value layer).
  Number operator/(const Number& other) const;
  Number operator%(const Number& other) const;
  Number operator-() const;

  /// Same value whatever the decimals; -1, 0 or 1. Exact digits compare
  /// digit by digit.
  int compare(const Number& other) const;
  bool operator==(const Number& other) const { return compare(other) == 0; }

  Number integerPart() const;
  Number rounded(int decimals) const;

 private:
  static const std::string& NoDigits();
  void setExact(std::string digits) { exact_ = std::make_shared<const std::string>(std::move(digits)); }
  static int WidthFor(double value);
  static bool FromPlainText(std::string_view text, Number& n);
  int64_t realAsInt() const;
  std::string decimalText() const;  // full-precision digits, fixed notation
  // The same digits, written to `buffer` (512 characters) unless they are
  // the exact digits.
  std::string_view digitsInto(char* buffer) const;
  // plain(decimals) handed to `use` as a view, made without allocating
  // unless the digits are very long.
  template <class Use>
  auto withPlainText(int decimals, Use use) const;

  // Whether the double's text shows its value with its decimals and width;
  // false when the shortest text must stand in for it.
  bool fixedShowsValue(size_t fixedLength) const;

  bool isInt_ = true;
  int64_t int_ = 0;
  double real_ = 0.0;
  uint8_t decimals_ = 0;
  // Read from a text with an exponent whose fraction has more digits than
  // the decimals count holds (1.17549e-38): its fixed text would lose them.
  bool beyondDecimals_ = false;
  uint16_t width_ = 10;
  // Shared by the copies of the number, which values copy row after row:
  // a number without exact digits then copies no text.
  std::shared_ptr<const std::string> exact_;
};

/// Rounds a fixed-notation decimal text ("-12.345") to `decimals` digits,
/// halves away from zero, filling with zeros; "-0.00" becomes "0.00".
std::string RoundDecimalText(std::string_view text, int decimals);

/// The characters RoundDecimalInto may need for `text` and `decimals`.
inline size_t RoundDecimalRoom(std::string_view text, int decimals) {
  return text.size() + static_cast<size_t>(decimals > 0 ? decimals : 0) + 4;
}
/// RoundDecimalText written to `out`, which has RoundDecimalRoom characters;
/// returns how many it wrote. Allocates nothing.
size_t RoundDecimalInto(std::string_view text, int decimals, char* out);

}  // namespace quellar

/*
 * Turns values into the fixed-width bytes of table fields. EncodeField chooses the form by the
 * field's type and reports the outcome as a status. Numbers pass through NumberFieldText, which
 * limits their digits, rounds and pads them; memo texts go to the memo file first, and the field
 * keeps only the block number. A value of the wrong kind leaves the field's bytes as they were.
 */
#include "table/field_codec.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace quellar::table {
namespace {

constexpr int kSignificantDigits = 16;

// Fills exactly length bytes without a terminator: in a field of 5, "abc" gets two spaces and
// "abcdef" loses its last byte.
void PutText(std::string_view text, char* dest, size_t length) {
  const size_t kept = std::min(text.size(), length);
  std::memcpy(dest, text.data(), kept);
  std::memset(dest + kept, ' ', length - kept);
}

// The full-precision digits of a number in fixed notation ("-12.345"), or
// none for infinity and NaN.
std::optional<std::string> FullDecimalText(const Number& number) {
  // Exact digits and integers are taken before the double, so that neither loses digits by a
  // conversion.
  if (!number.exactDigits().empty()) return number.exactDigits();
  if (number.isInteger()) return std::to_string(number.asInt());
  const double value = number.asDouble();
  if (!std::isfinite(value)) return std::nullopt;
  char buffer[512];  // room for the longest fixed form of a double
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed).ptr;
  return std::string(buffer, end);
}

// How many fraction digits keep at most 16 significant digits, counting the
// integer digits first, or the zeros that lead a fraction below 1.
int FractionDigitsKept(std::string_view text) {
  const size_t start = text.find_first_not_of("+-");
  const size_t point = text.find('.');
  std::string_view integer = text.substr(start, point == std::string_view::npos ? std::string_view::npos : point - start);
  // A find that meets only zeros gives npos; the min turns it into the whole length, so "0"
  // becomes empty and the fraction decides.
  integer.remove_prefix(std::min(integer.find_first_not_of('0'), integer.size()));
  // "123.45" has 3 integer digits and keeps up to 13 fraction digits; from 16 integer digits on,
  // none are kept.
  if (!integer.empty()) return std::max(0, kSignificantDigits - static_cast<int>(integer.size()));
  const std::string_view fraction = point == std::string_view::npos ? "" : text.substr(point + 1);
  // "0.00123" has two leading zeros in its fraction, so 2 + 16 = 18 digits are kept.
  return static_cast<int>(std::min(fraction.find_first_not_of('0'), fraction.size())) + kSignificantDigits;
}

}  // namespace

// Also gives the text form of a memo field without a memo, and the blank record of DbfWriter.
void BlankField(const FieldDescriptor& field, char* dest) {
  const bool binary = field.binaryMemo() || field.type == FieldType::kTime || field.type == FieldType::kDateTime;
  std::memset(dest, binary ? '\0' : ' ', field.length);
}

std::optional<std::string> NumberFieldText(const Number& number, int width, int decimals) {
  // The point and at least one digit before it need room beside the decimals.
  if (decimals > 0 && decimals >= width - 1) return std::nullopt;
  std::optional<std::string> full = FullDecimalText(number);
  if (!full) return std::nullopt;
  // Only a fraction has digits to limit.
  const bool fractional = full->find('.') != std::string::npos;
  // The first rounding removes the noise of binary fractions: 1.0049999999999997 becomes 1.005, so
  // the second rounds from there and not from a value just below it.
  std::string text = RoundDecimalText(fractional ? RoundDecimalText(*full, FractionDigitsKept(*full)) : *full, decimals);
  if (text.size() > static_cast<size_t>(width)) return std::nullopt;
  // The result is exactly width characters long, which the copy in EncodeField relies on; "12.50"
  // in a width of 8 gets three spaces in front.
  return std::string(width - text.size(), ' ') + text;
}

StoreStatus EncodeField(const FieldDescriptor& field, const Value& value, char* dest, MemoFile* memo) {
  switch (field.type) {
    case FieldType::kCharacter:
      if (!value.isText()) return StoreStatus::kWrongKind;
      PutText(value.text(), dest, field.length);
      return StoreStatus::kStored;
    case FieldType::kNumeric: {
      if (!value.isNumber()) return StoreStatus::kWrongKind;
      const std::optional<std::string> text = NumberFieldText(value.number(), field.length, field.decimals);
      if (!text) {
        // Unlike the other failures, this one overwrites the field, so the old number does not
        // remain in it.
        std::memset(dest, '*', field.length);
        return StoreStatus::kTooWide;
      }
      std::memcpy(dest, text->data(), field.length);
      return StoreStatus::kStored;
    }
    case FieldType::kDate:
      if (!value.isDate()) return StoreStatus::kWrongKind;
      PutText(value.date().compact(), dest, field.length);
      return StoreStatus::kStored;
    case FieldType::kLogical:
      if (!value.isLogical()) return StoreStatus::kWrongKind;
      dest[0] = value.logical() ? 'T' : 'F';
      return StoreStatus::kStored;
    case FieldType::kMemo: {
      if (!value.isText()) return StoreStatus::kWrongKind;
      // Block 0 means no memo: an empty text stores nothing in the memo file.
      uint32_t block = 0;
      if (!value.text().empty()) {
        const std::optional<uint32_t> stored = memo->store(value.text());
        // The field has not been touched yet, so it keeps its former block number.
        if (!stored) return StoreStatus::kMemoWriteFailed;
        block = *stored;
      }
      if (field.binaryMemo()) {
        // Lowest byte first: block 300 is written as 2C 01 00 00.
        for (int i = 0; i < 4; ++i) dest[i] = static_cast<char>((block >> (8 * i)) & 0xFF);
      } else if (block == 0) {
        BlankField(field, dest);
      } else {
        // Ten digits hold the largest 32-bit number, 4294967295. The number is set to the right:
        // block 42 in a field of ten follows eight spaces.
        char digits[10];
        const auto end = std::to_chars(digits, digits + sizeof digits, block).ptr;
        const size_t count = static_cast<size_t>(end - digits);
        std::memset(dest, ' ', field.length - count);
        std::memcpy(dest + field.length - count, digits, count);
      }
      return StoreStatus::kStored;
    }
    case FieldType::kTime:
    case FieldType::kDateTime:
      // The library holds no date-time values; text is refused like every other kind.
      return StoreStatus::kWrongKind;
  }
  return StoreStatus::kWrongKind;
}

}  // namespace quellar::table

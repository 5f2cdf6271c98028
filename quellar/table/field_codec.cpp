#include "quellar/table/field_codec.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace quellar::table {
namespace {

constexpr int kSignificantDigits = 16;

void PutText(std::string_view text, char* dest, size_t length) {
  const size_t kept = std::min(text.size(), length);
  std::memcpy(dest, text.data(), kept);
  std::memset(dest + kept, ' ', length - kept);
}

// Room for a rounded decimal text: on the stack unless the text is longer
// than any double's fixed form.
class Scratch {
 public:
  explicit Scratch(size_t room) : data_(room <= sizeof local_ ? local_ : Heap(room)) {}
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  char* data() { return data_; }
  /// Makes room for `room` characters; what data() held is lost.
  void reserve(size_t room) {
    if (room > sizeof local_ && room > heap_.size()) data_ = Heap(room);
  }

 private:
  char* Heap(size_t room) {
    heap_.resize(room);
    return heap_.data();
  }

  char local_[1024];
  std::string heap_;
  char* data_;
};

// How many fraction digits keep at most 16 significant digits, counting the
// integer digits first, or the zeros that lead a fraction below 1.
int FractionDigitsKept(std::string_view text) {
  const size_t start = text.find_first_not_of("+-");
  const size_t point = text.find('.');
  std::string_view integer =
      text.substr(start, point == std::string_view::npos ? std::string_view::npos : point - start);
  integer.remove_prefix(std::min(integer.find_first_not_of('0'), integer.size()));
  if (!integer.empty()) return std::max(0, kSignificantDigits - static_cast<int>(integer.size()));
  const std::string_view fraction = point == std::string_view::npos ? "" : text.substr(point + 1);
  return static_cast<int>(std::min(fraction.find_first_not_of('0'), fraction.size())) + kSignificantDigits;
}

// `text` right-aligned in the `width` bytes at `dest`; false, and nothing
// written, when it is longer.
bool PutRight(std::string_view text, int width, char* dest) {
  const size_t room = static_cast<size_t>(std::max(width, 0));
  if (text.size() > room) return false;
  std::memset(dest, ' ', room - text.size());
  std::memcpy(dest + (room - text.size()), text.data(), text.size());
  return true;
}

// A negative number below 1 in magnitude without the 0 before its point
// ("-.9", which dBase readers take as -0.9), right-aligned in the `width`
// bytes at `dest`: a DECIMAL(M,M) field of M + 2 characters holds its
// negative values exactly so. False, and nothing written, for every other
// text or when it is still longer.
bool PutRightWithoutZero(std::string_view text, int width, char* dest) {
  if (!text.starts_with("-0.")) return false;
  const size_t length = text.size() - 1;
  const size_t room = static_cast<size_t>(std::max(width, 0));
  if (length > room) return false;
  std::memset(dest, ' ', room - length);
  dest[room - length] = '-';
  std::memcpy(dest + (room - length) + 1, text.data() + 2, length - 1);
  return true;
}

// The text of `number` with `decimals` fraction digits, rounded half away
// from zero, in `out`; empty for infinity and NaN.
std::string_view RoundedText(const Number& number, int decimals, Scratch& out) {
  // Integers and decimals of up to 15 significant digits need no digit limit.
  if (const size_t length = number.plainInto(decimals, out.data())) return std::string_view(out.data(), length);
  // The full-precision digits in fixed notation ("-12.345").
  char digits[512];  // room for the longest fixed form of a double
  std::string_view full = number.exactDigits();
  const bool exact = !full.empty();
  if (!exact) {
    if (!number.isInteger() && !std::isfinite(number.asDouble())) return {};
    char* const room = digits + sizeof digits;
    const char* end = number.isInteger() ? std::to_chars(digits, room, number.asInt()).ptr
                                         : std::to_chars(digits, room, number.asDouble(), std::chars_format::fixed).ptr;
    full = std::string_view(digits, static_cast<size_t>(end - digits));
  }
  // Only the fraction of a binary double has digits to limit: exact digits
  // (DECIMAL, BIGINT, texts of digits) are the value itself.
  const bool limit = !exact && full.find('.') != std::string_view::npos;
  const int significant = limit ? FractionDigitsKept(full) : 0;
  Scratch limited(limit ? RoundDecimalRoom(full, significant) : 0);
  const std::string_view text =
      limit ? std::string_view(limited.data(), RoundDecimalInto(full, significant, limited.data())) : full;
  out.reserve(RoundDecimalRoom(text, decimals));
  return std::string_view(out.data(), RoundDecimalInto(text, decimals, out.data()));
}

// The N field's bytes at `dest`, or false when the number does not fit:
// when its integer part alone is wider than the field, or whenever decimals
// are above 0 and not below width - 1. A negative number whose integer part
// is 0 drops that 0 before it drops a decimal; a number whose decimals do not
// all fit is written with as many as fit, rounded there.
bool PutNumber(const Number& number, int width, int decimals, char* dest) {
  // The point and at least one digit before it need room beside the decimals.
  if (decimals > 0 && decimals >= width - 1) return false;
  Scratch text(Number::PlainRoom(decimals));
  for (int kept = decimals;;) {
    const std::string_view rounded = RoundedText(number, kept, text);
    if (rounded.empty()) return false;
    if (PutRight(rounded, width, dest) || PutRightWithoutZero(rounded, width, dest)) return true;
    if (kept == 0) return false;
    // Each decimal dropped frees a byte, the last one the point as well; a
    // carry of the rounding may ask for one more step.
    const int excess = static_cast<int>(rounded.size()) - std::max(width, 0);
    kept = kept > excess ? kept - excess : 0;
  }
}

}  // namespace

void BlankField(const FieldDescriptor& field, char* dest) {
  const bool binary = field.binaryMemo() || field.type == FieldType::kTime || field.type == FieldType::kDateTime;
  std::memset(dest, binary ? '\0' : ' ', field.length);
}

std::optional<std::string> NumberFieldText(const Number& number, int width, int decimals) {
  std::string text(static_cast<size_t>(std::max(width, 0)), ' ');
  if (!PutNumber(number, width, decimals, text.data())) return std::nullopt;
  return text;
}

StoreStatus EncodeText(const FieldDescriptor& field, std::string_view text, char* dest, MemoFile* memo) {
  if (field.type == FieldType::kCharacter) {
    PutText(text, dest, field.length);
    return StoreStatus::kStored;
  }
  if (field.type != FieldType::kMemo) return StoreStatus::kWrongKind;
  uint32_t block = 0;
  if (!text.empty()) {
    const MemoFile::Stored stored = memo->store(text);
    if (stored.outcome == MemoFile::Stored::Outcome::kFull) return StoreStatus::kMemoFull;
    if (stored.outcome == MemoFile::Stored::Outcome::kFailed) return StoreStatus::kMemoWriteFailed;
    block = stored.block;
  }
  if (field.binaryMemo()) {
    for (int i = 0; i < 4; ++i) dest[i] = static_cast<char>((block >> (8 * i)) & 0xFF);
  } else if (block == 0) {
    BlankField(field, dest);
  } else {
    char digits[10];
    const auto end = std::to_chars(digits, digits + sizeof digits, block).ptr;
    const size_t count = static_cast<size_t>(end - digits);
    std::memset(dest, ' ', field.length - count);
    std::memcpy(dest + field.length - count, digits, count);
  }
  return StoreStatus::kStored;
}

bool EncodeNumberText(const FieldDescriptor& field, std::string_view text, char* dest) {
  const size_t width = field.length;
  const size_t decimals = field.decimals;
  if (field.type != FieldType::kNumeric || text.empty() || text.size() > width) return false;
  if (decimals > 0 && decimals + 1 >= width) return false;
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  size_t at = text[0] == '-' ? 1 : 0;
  const size_t integerStart = at;
  bool nonZero = false;
  for (; at < text.size() && digit(text[at]); ++at) nonZero = nonZero || text[at] != '0';
  const size_t integers = at - integerStart;
  if (integers == 0 || (integers > 1 && text[integerStart] == '0')) return false;
  if (decimals > 0) {
    if (at == text.size() || text[at] != '.' || text.size() - at - 1 != decimals) return false;
    for (++at; at < text.size() && digit(text[at]); ++at) nonZero = nonZero || text[at] != '0';
  }
  if (at != text.size() || (integerStart == 1 && !nonZero)) return false;
  std::memset(dest, ' ', width - text.size());
  std::memcpy(dest + (width - text.size()), text.data(), text.size());
  return true;
}

bool EncodeDateDigits(const FieldDescriptor& field, std::string_view digits, char* dest) {
  if (field.type != FieldType::kDate || digits.size() != 8 || field.length != 8) return false;
  int parts[3] = {0, 0, 0};
  const size_t ends[3] = {4, 6, 8};
  for (size_t at = 0, part = 0; at < 8; ++at) {
    if (digits[at] < '0' || digits[at] > '9') return false;
    if (at == ends[part]) ++part;
    parts[part] = parts[part] * 10 + (digits[at] - '0');
  }
  if (!Date::IsCalendarDay(parts[0], parts[1], parts[2])) return false;
  std::memcpy(dest, digits.data(), 8);
  return true;
}

StoreStatus EncodeCell(const FieldDescriptor& field, const CellBytes& cell, char* dest, MemoFile* memo) {
  switch (cell.form) {
    case CellForm::kText:
      return EncodeText(field, cell.bytes, dest, memo);
    case CellForm::kNumberText:
      return EncodeNumberText(field, cell.bytes, dest) ? StoreStatus::kStored : StoreStatus::kLeft;
    case CellForm::kDateDigits:
      return EncodeDateDigits(field, cell.bytes, dest) ? StoreStatus::kStored : StoreStatus::kLeft;
    case CellForm::kLogical:
      if (field.type != FieldType::kLogical || cell.bytes.size() != 1) return StoreStatus::kLeft;
      dest[0] = cell.bytes[0];
      return StoreStatus::kStored;
  }
  return StoreStatus::kLeft;
}

StoreStatus EncodeField(const FieldDescriptor& field, const Value& value, char* dest, MemoFile* memo) {
  switch (field.type) {
    case FieldType::kCharacter:
    case FieldType::kMemo:
      if (!value.isText()) return StoreStatus::kWrongKind;
      return EncodeText(field, value.text(), dest, memo);
    case FieldType::kNumeric: {
      if (!value.isNumber()) return StoreStatus::kWrongKind;
      if (!PutNumber(value.number(), field.length, field.decimals, dest)) {
        std::memset(dest, '*', field.length);
        return StoreStatus::kTooWide;
      }
      return StoreStatus::kStored;
    }
    case FieldType::kDate: {
      if (!value.isDate()) return StoreStatus::kWrongKind;
      char compact[Date::kCompactRoom];
      PutText(std::string_view(compact, value.date().compactInto(compact)), dest, field.length);
      return StoreStatus::kStored;
    }
    case FieldType::kLogical:
      if (!value.isLogical()) return StoreStatus::kWrongKind;
      dest[0] = value.logical() ? 'T' : 'F';
      return StoreStatus::kStored;
    case FieldType::kTime:
    case FieldType::kDateTime:
    // The library holds no date-time values, and the types below belong to
    // tables the layer only reads; text is refused like every other kind.
    case FieldType::kFloat:
    case FieldType::kInteger:
    case FieldType::kDouble:
    case FieldType::kCurrency:
    case FieldType::kGeneral:
    case FieldType::kPicture:
    case FieldType::kBlob:
    case FieldType::kVarchar:
    case FieldType::kVarbinary:
    case FieldType::kNullFlags:
      return StoreStatus::kWrongKind;
  }
  return StoreStatus::kWrongKind;
}

}  // namespace quellar::table

/*
 * Turns the raw bytes of one record field into text, a null, a memo block number or a fault
 * message. ReadFieldText tests the field's null bit first and then picks a reader by type; the
 * readers share small helpers for little-endian integers, trimming and padded digits. Values go to
 * `out`, memo types give their number in `block`, and a fault puts the field's name and the reason
 * in `fault`. Several readers index into `bytes` without measuring it, so the caller must pass the
 * field's whole width.
 */
#include "quellar/table/field_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "quellar/core/date.h"

namespace quellar::table {
namespace {

// Visual FoxPro counts days from the start of the Julian period: 2440588 is
// 1970-01-01.
constexpr int64_t kJulianDayOf1970 = 2440588;
constexpr uint32_t kMillisecondsPerDay = 86400000;

// Bits count from the lowest of the first byte: bit 10 is tested in byte 1 with mask 4. A bit past
// the end of `flags` reads as clear.
bool Bit(std::string_view flags, int bit) {
  const size_t byte = static_cast<size_t>(bit) / 8;
  return byte < flags.size() && (static_cast<uint8_t>(flags[byte]) >> (bit % 8) & 1) != 0;
}

// Goes from the last byte to the first, so the bytes 01 02 give 0x0201, or 513. The result is
// unsigned; callers cast it to the field's width to get the sign back.
uint64_t Le(std::string_view bytes) {
  uint64_t value = 0;
  for (size_t i = bytes.size(); i-- > 0;) value = value << 8 | static_cast<uint8_t>(bytes[i]);
  return value;
}

std::string_view Trim(std::string_view text, std::string_view blanks = " ") {
  const size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

bool AllOf(std::string_view bytes, char c) {
  return std::all_of(bytes.begin(), bytes.end(), [c](char b) { return b == c; });
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// An optional sign, digits with at most one point among them (at least one
// digit), and an optional exponent.
bool IsNumberText(std::string_view text) {
  size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  size_t digits = 0;
  bool point = false;
  for (; i < text.size(); ++i) {
    if (IsDigit(text[i])) {
      ++digits;
    } else if (text[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  // Refuses a lone sign or point, while "5." and ".5" pass.
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    const size_t start = i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    if (i == start) return false;
  }
  return i == text.size();
}

void AppendInt(std::string& out, int64_t value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

// `width` is a minimum: 7 at width 2 gives "07", and a longer number is written whole. The max
// keeps a negative difference from turning into a huge count of zeros.
void AppendPadded(std::string& out, uint64_t value, int width) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(static_cast<size_t>(std::max<ptrdiff_t>(0, width - (end - digits))), '0');
  out.append(digits, end);
}

void AppendDate(std::string& out, const Date& date) {
  AppendPadded(out, static_cast<uint64_t>(date.year()), 4);
  out += '-';
  AppendPadded(out, static_cast<uint64_t>(date.month()), 2);
  out += '-';
  AppendPadded(out, static_cast<uint64_t>(date.day()), 2);
}

// Returns kFault so that a reader can set the message and leave in one statement.
FieldRead Fault(std::string& fault, const ReadField& field, std::string_view what) {
  fault = "field " + field.descriptor.name + " ";
  fault += what;
  return FieldRead::kFault;
}

// The width alone tells the two forms apart: 4 bytes are a binary number, any other width is
// digits. Block 0 means no memo in both.
FieldRead ReadMemoBlock(const ReadField& field, std::string_view bytes, uint32_t& block, std::string& fault) {
  if (bytes.size() == 4) {
    block = static_cast<uint32_t>(Le(bytes));
    return block == 0 ? FieldRead::kNull : FieldRead::kMemo;
  }
  // The explicit length 2 keeps the zero byte in the set; without it the literal would end there.
  // An all-blank field leaves no digits, so the number stays 0 and reads as null.
  const std::string_view digits = Trim(bytes, std::string_view(" \0", 2));
  uint64_t number = 0;
  for (const char c : digits) {
    if (!IsDigit(c)) return Fault(fault, field, "holds no block number");
    number = number * 10 + static_cast<uint64_t>(c - '0');
  }
  // Summed in 64 bits because ten digits can reach 9999999999, past the 4294967295 a block number
  // can hold.
  if (number > UINT32_MAX) return Fault(fault, field, "holds a block number beyond the memo file's reach");
  block = static_cast<uint32_t>(number);
  return block == 0 ? FieldRead::kNull : FieldRead::kMemo;
}

FieldRead ReadDate(const ReadField& field, std::string_view bytes, std::string& out, std::string& fault) {
  // Blanks, zero digits and zero bytes in any mixture count as an empty date, so "00000000" is
  // null and not a fault.
  if (Trim(bytes, std::string_view(" 0\0", 3)).empty()) return FieldRead::kNull;
  if (!std::all_of(bytes.begin(), bytes.end(), IsDigit)) return Fault(fault, field, "holds no date");
  const auto part = [&](size_t at, size_t n) {
    int value = 0;
    for (size_t i = at; i < at + n; ++i) value = value * 10 + (bytes[i] - '0');
    return value;
  };
  const int year = part(0, 4), month = part(4, 2), day = part(6, 2);
  if (!Date::IsCalendarDay(year, month, day)) return Fault(fault, field, "holds no day of the calendar");
  AppendDate(out, Date::FromYmd(year, month, day));
  return FieldRead::kValue;
}

FieldRead ReadDayAndTime(const ReadField& field, std::string_view bytes, std::string& out, std::string& fault) {
  // The day is cast through 32 signed bits, so a negative one stays negative and is not read as a
  // huge count.
  const int64_t julian = static_cast<int32_t>(Le(bytes.substr(0, 4)));
  const uint32_t milliseconds = static_cast<uint32_t>(Le(bytes.substr(4, 4)));
  if (julian == 0 || AllOf(bytes, ' ')) return FieldRead::kNull;
  const Date date = Date::FromDayNumber(julian - kJulianDayOf1970);
  // A full day of milliseconds is refused as well, since it would print as 24:00:00.
  if (date.isEmpty() || milliseconds >= kMillisecondsPerDay) return Fault(fault, field, "holds no day and time");
  AppendDate(out, date);
  const uint32_t seconds = milliseconds / 1000;
  out += ' ';
  AppendPadded(out, seconds / 3600, 2);
  out += ':';
  AppendPadded(out, seconds / 60 % 60, 2);
  out += ':';
  AppendPadded(out, seconds % 60, 2);
  // The fraction appears only when it is not zero: 45296789 gives 12:34:56.789, and 45296000 gives
  // 12:34:56.
  if (milliseconds % 1000 != 0) {
    out += '.';
    AppendPadded(out, milliseconds % 1000, 3);
  }
  return FieldRead::kValue;
}

FieldRead ReadCurrency(std::string_view bytes, std::string& out) {
  const int64_t value = static_cast<int64_t>(Le(bytes));
  // Negating in unsigned arithmetic also works for the lowest 64-bit value, whose magnitude has no
  // signed form.
  const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  // The sign is written apart from the digits, or it would be lost when the whole part is 0: -5
  // becomes "-0.0005".
  if (value < 0) out += '-';
  AppendPadded(out, magnitude / 10000, 1);
  out += '.';
  AppendPadded(out, magnitude % 10000, 4);
  return FieldRead::kValue;
}

FieldRead ReadDouble(const ReadField& field, std::string_view bytes, std::string& out, std::string& fault) {
  const uint64_t bits = Le(bytes);
  double value;
  std::memcpy(&value, &bits, sizeof value);
  if (!std::isfinite(value)) return Fault(fault, field, "holds no finite number");
  char text[32];
  // Without a format or precision, to_chars gives the shortest text that reads back as the same
  // double.
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  out.append(text, end);
  return FieldRead::kValue;
}

}  // namespace

FieldRead ReadFieldText(const ReadField& field, std::string_view bytes, std::string_view nullFlags, std::string& out,
                        uint32_t& block, std::string& fault) {
  out.clear();
  // This comes before the type is looked at, so the bytes of a null field are never judged and
  // cannot cause a fault.
  if (field.nullBit >= 0 && Bit(nullFlags, field.nullBit)) return FieldRead::kNull;
  switch (field.descriptor.type) {
    case FieldType::kCharacter: {
      // For an all-blank field the search gives npos, and adding 1 wraps it to 0: the text is
      // empty but still a value, not a null. Binary fields keep their trailing blanks.
      const std::string_view text = field.binary() ? bytes : bytes.substr(0, bytes.find_last_not_of(' ') + 1);
      out.assign(text);
      return FieldRead::kValue;
    }
    case FieldType::kVarchar:
    case FieldType::kVarbinary: {
      size_t used = bytes.size();
      // With the bit set, the last byte holds the length used: a 10-byte field ending in 3 yields
      // its first 3 bytes. As that byte is not text itself, 9 is the most it may say. With the bit
      // clear, the whole width is text.
      if (field.lengthBit >= 0 && Bit(nullFlags, field.lengthBit)) {
        used = static_cast<uint8_t>(bytes.back());
        if (used >= bytes.size()) return Fault(fault, field, "gives a length used beyond its own");
      }
      out.assign(bytes.substr(0, used));
      return FieldRead::kValue;
    }
    case FieldType::kNumeric:
    case FieldType::kFloat: {
      const std::string_view text = Trim(bytes);
      // Asterisks are what EncodeField leaves for a number too wide for its field, so no value can
      // be recovered from them.
      if (text.empty() || AllOf(text, '*')) return FieldRead::kNull;
      if (!IsNumberText(text)) return Fault(fault, field, "holds no number");
      out.assign(text);
      return FieldRead::kValue;
    }
    case FieldType::kDate:
      return ReadDate(field, bytes, out, fault);
    case FieldType::kLogical:
      switch (bytes[0]) {
        case 'T':
        case 't':
        case 'Y':
        case 'y':
          out = "1";
          return FieldRead::kValue;
        case 'F':
        case 'f':
        case 'N':
        case 'n':
          out = "0";
          return FieldRead::kValue;
        case '?':
        case ' ':
          return FieldRead::kNull;
        default:
          return Fault(fault, field, "holds no logical value");
      }
    case FieldType::kInteger:
      // The cast restores the sign: four FF bytes read as -1, not 4294967295.
      AppendInt(out, static_cast<int32_t>(Le(bytes)));
      return FieldRead::kValue;
    case FieldType::kDouble:
      return ReadDouble(field, bytes, out, fault);
    case FieldType::kCurrency:
      return ReadCurrency(bytes, out);
    case FieldType::kTime:
      // Only the 8-byte form holds a day and a time; a shorter T field shares the zero-bytes test
      // below.
      if (bytes.size() == 8) return ReadDayAndTime(field, bytes, out, fault);
      [[fallthrough]];
    case FieldType::kDateTime:
      // This layer gives these fields no values: a new record holds zeros.
      if (AllOf(bytes, '\0')) return FieldRead::kNull;
      return Fault(fault, field, "holds a value of no form this layer reads");
    case FieldType::kMemo:
    case FieldType::kGeneral:
    case FieldType::kPicture:
    case FieldType::kBlob:
      // `out` stays empty here; the caller gets only the block number, and kMemo tells it to look
      // there.
      return ReadMemoBlock(field, bytes, block, fault);
    case FieldType::kNullFlags:
      return FieldRead::kNull;
  }
  return FieldRead::kNull;
}

}  // namespace quellar::table

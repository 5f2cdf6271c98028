/*
 * Turns the header of a table file into a ReadLayout, or into a text naming the first
 * contradiction found. ReadTableLayout reads the fixed part, uses its lengths to fetch the rest,
 * and walks the descriptors with a running record offset that DecodeField checks and stores.
 * Checks that need the whole field list come after the walk: the record length, the memo format,
 * the NULL flag bits and the record count. Their order matters, since later steps subtract,
 * allocate and divide by numbers that earlier ones have bounded.
 */
#include "quellar/table/read_layout.h"

#include <cstdio>
#include <cstring>

#include "quellar/table/dbf_header.h"
#include "quellar/table/header_checks.h"

namespace quellar::table {
namespace {

// Visual FoxPro keeps the path of its database container behind the
// descriptors' end mark.
constexpr uint32_t kBacklinkSize = 263;

// Each byte goes through uint8_t first: where char is signed, 0x80 would otherwise widen to
// 0xFFFFFF80 and set every higher bit. The bytes 41 01 give 0x0141, or 321.
uint32_t Le16(const char* at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(at[0])) | static_cast<uint32_t>(static_cast<uint8_t>(at[1])) << 8;
}

uint32_t Le32(const char* at) { return Le16(at) | Le16(at + 2) << 16; }

// Accepts the letters of every family together; whether the table's own version may hold the type
// is left to FamilyHolds.
bool IsTypeLetter(char letter) {
  switch (static_cast<FieldType>(letter)) {
    case FieldType::kCharacter:
    case FieldType::kNumeric:
    case FieldType::kDate:
    case FieldType::kLogical:
    case FieldType::kMemo:
    case FieldType::kTime:
    case FieldType::kDateTime:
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
      return true;
  }
  return false;
}

// The uint8_t parameter keeps a char argument such as 0x83 from being printed sign-extended; four
// characters and the zero fit in the buffer.
std::string Byte(uint8_t byte) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", byte);
  return text;
}

std::string Num(uint64_t number) { return std::to_string(number); }

// The descriptor at `at`, the number-th of the table (from 1), or what is
// wrong with it.
std::variant<ReadField, std::string> DecodeField(const char* at, size_t number, const TableVersion& version,
                                                 uint32_t offset) {
  ReadField field;
  FieldDescriptor& d = field.descriptor;
  // A name may fill all 11 bytes without a closing zero, so the search for its end is bounded.
  d.name.assign(at, strnlen(at, 11));
  const char letter = at[11];
  const uint8_t length = static_cast<uint8_t>(at[16]);
  // Outside Visual FoxPro a C field of 300 bytes has length 44 and decimals 1 here: 44 | 1 << 8 =
  // 300.
  const uint8_t decimals = static_cast<uint8_t>(at[17]);
  field.flags = static_cast<uint8_t>(at[18]);
  const std::string which = "field " + Num(number) + " (" + d.name + ")";
  if (d.name.empty()) return "field " + Num(number) + " has no name";
  if (!IsTypeLetter(letter)) return which + " has the type byte " + Byte(letter) + ", which names no type";
  d.type = static_cast<FieldType>(letter);
  // A C field keeps the high byte of a length above 255 in its decimals.
  d.length = d.type == FieldType::kCharacter && version.family != TableFamily::kVisualFoxPro
                 ? static_cast<uint16_t>(length | decimals << 8)
                 : length;
  // Other types keep the descriptor's default, so the high byte of a C field's length is not also
  // reported as decimals.
  if (d.type == FieldType::kNumeric || d.type == FieldType::kFloat || d.type == FieldType::kDouble) {
    d.decimals = decimals;
  }
  // Judges the combined length, so this has to follow the joining of the two bytes above.
  if (!FamilyHolds(version.family, d.type, d.length)) {
    return which + " of type " + std::string(1, letter) + " and length " + Num(d.length) +
           " cannot be in a table of version " + Byte(version.byte);
  }
  d.offset = offset;
  if (version.family == TableFamily::kVisualFoxPro) {
    // The descriptor gives the field's place in the record; it must be where
    // the lengths before it put it (some writers leave it 0).
    const uint32_t stated = Le32(at + 12);
    if (stated != 0 && stated != offset) {
      return which + " is placed at byte " + Num(stated) + " of the record, the lengths before it put it at " +
             Num(offset);
    }
  }
  return field;
}

// Gives every V and Q field its length bit and every nullable field its NULL
// bit, in field order; a V or Q field that may be NULL has both, the length
// bit first.
std::string AssignNullFlags(ReadLayout& layout) {
  // Bits count up from 0 across all fields: a nullable V field followed by a nullable N field
  // gives the V length bit 0 and NULL bit 1, and the N NULL bit 2.
  int bits = 0;
  for (size_t i = 0; i < layout.fields.size(); ++i) {
    ReadField& field = layout.fields[i];
    // The flags field gets no bits of its own and may stand anywhere among the fields, so its room
    // is judged only after the loop.
    if (field.descriptor.type == FieldType::kNullFlags) {
      if (layout.nullFlagsField >= 0) return "the table has two fields of NULL flags";
      layout.nullFlagsField = static_cast<int>(i);
      continue;
    }
    const FieldType type = field.descriptor.type;
    if (type == FieldType::kVarchar || type == FieldType::kVarbinary) field.lengthBit = bits++;
    if ((field.flags & 0x02) != 0) field.nullBit = bits++;
  }
  if (bits == 0) return {};
  if (layout.nullFlagsField < 0)
    return "the fields need " + Num(bits) + " NULL flags and the table has no field of them";
  // The field's length is in bytes: one byte has room for 8 bits, and a ninth needs a length of 2.
  const uint32_t room = layout.fields[layout.nullFlagsField].descriptor.length * 8u;
  if (room < static_cast<uint32_t>(bits)) {
    return "the fields need " + Num(bits) + " NULL flags and the field of them holds " + Num(room);
  }
  return {};
}

}  // namespace

std::variant<ReadLayout, std::string> ReadTableLayout(FileSource& file) {
  char header[kHeaderSize];
  if (!file.readAt(0, header)) return "the file holds " + Num(file.size()) + " bytes, fewer than a table header";
  const std::optional<TableVersion> version = DescribeVersion(static_cast<uint8_t>(header[0]));
  if (!version) return "the version byte " + Byte(header[0]) + " names no known table layout";

  ReadLayout layout;
  layout.version = *version;
  layout.recordCount = Le32(header + 4);
  layout.headerLength = Le16(header + 8);
  layout.recordLength = Le16(header + 10);
  layout.languageDriver = static_cast<uint8_t>(header[29]);
  // Besides leaving a byte for the end mark, this keeps the subtraction that sizes `rest` from
  // wrapping below zero.
  if (layout.headerLength < kHeaderSize + 1) {
    return "header length " + Num(layout.headerLength) + " leaves no room for the fields";
  }
  if (layout.headerLength > file.size()) {
    return "header length " + Num(layout.headerLength) + " exceeds the file's " + Num(file.size()) + " bytes";
  }

  std::vector<char> rest(layout.headerLength - kHeaderSize);
  if (!file.readAt(kHeaderSize, rest)) return "the header cannot be read (system error " + Num(file.error()) + ")";
  size_t at = 0;
  // Byte 0 of a record is its deletion flag, so the first field starts at 1.
  uint32_t offset = 1;
  // Each step looks at the first byte of a slot, which is either a name's first character or the
  // end mark. A slot cut short by the header length leaves the loop with `at` on a byte that is
  // not the mark, so the check behind the loop reports it.
  while (at < rest.size() && rest[at] != kHeaderEnd) {
    if (at + kDescriptorSize > rest.size()) break;
    auto field = DecodeField(&rest[at], layout.fields.size() + 1, layout.version, offset);
    if (auto* fault = std::get_if<std::string>(&field)) return std::move(*fault);
    ReadField& added = layout.fields.emplace_back(std::move(std::get<ReadField>(field)));
    // Cannot wrap: the 16-bit header length limits the number of fields, and each adds at most
    // 65535.
    offset += added.descriptor.length;
    layout.hasMemoFields = layout.hasMemoFields || PointsIntoMemo(added.descriptor.type);
    at += kDescriptorSize;
  }
  if (at >= rest.size() || rest[at] != kHeaderEnd) {
    return "the field descriptors do not end with 0x0D within the header length " + Num(layout.headerLength);
  }
  if (layout.fields.empty()) return "the table has no fields";
  // The added 1 is the end mark itself. Two fields end at 32 + 64 + 1 = 97, so a Visual FoxPro
  // header needs at least 97 + 263 = 360 bytes.
  const uint32_t descriptorsEnd = static_cast<uint32_t>(kHeaderSize + at + 1);
  if (layout.version.family == TableFamily::kVisualFoxPro && layout.headerLength < descriptorsEnd + kBacklinkSize) {
    return "header length " + Num(layout.headerLength) + " leaves no room for the " + Num(kBacklinkSize) +
           "-byte backlink behind the fields";
  }
  // As `offset` is at least 1, a record length that passes is never 0, which the division further
  // down relies on.
  if (offset != layout.recordLength) {
    return "record length " + Num(layout.recordLength) + " in the header, " + Num(offset) + " by the fields";
  }
  if (layout.hasMemoFields && layout.version.memo == MemoFormat::kNone) {
    return "memo fields in a table of version " + Byte(layout.version.byte) + ", which has no memo file";
  }
  // An empty text means success; the bit numbers are then already set in the layout's fields.
  if (std::string fault = AssignNullFlags(layout); !fault.empty()) return fault;
  if (!RecordsWithinFile(layout.headerLength, layout.recordLength, layout.recordCount, file.size())) {
    // Only whole records count: 1000 bytes with a header of 97 and records of 50 hold 903 / 50 =
    // 18. The header length was checked against the file size, so the difference cannot be
    // negative.
    const uint64_t room = (file.size() - layout.headerLength) / layout.recordLength;
    return "the header counts " + Num(layout.recordCount) + " records, the file holds " + Num(room);
  }
  return layout;
}

}  // namespace quellar::table

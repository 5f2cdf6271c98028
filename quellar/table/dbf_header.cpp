/*
 * Turns a table layout into the bytes at the front of a table file and reads such bytes back.
 * EncodeNewTable places the result of EncodeHeader first and adds a descriptor per field;
 * DecodeTable goes the other way and compares what the fields add up to with what the header says.
 * Reading gives none at the first mismatch, not a partial layout. Numbers are built byte by byte,
 * so the byte order of the host plays no part.
 */
#include "quellar/table/dbf_header.h"

#include <algorithm>
#include <cstring>

#include "quellar/table/header_checks.h"

namespace quellar::table {
namespace {

void PutLe16(char* at, uint32_t value) {
  at[0] = static_cast<char>(value & 0xFF);
  at[1] = static_cast<char>((value >> 8) & 0xFF);
}

void PutLe32(char* at, uint32_t value) {
  PutLe16(at, value & 0xFFFF);
  PutLe16(at + 2, value >> 16);
}

uint32_t GetLe16(const char* at) {
  // The step through uint8_t matters where char is signed: the byte 0xC1 would otherwise widen to
  // 0xFFFFFFC1 and spoil the upper bits.
  return static_cast<uint32_t>(static_cast<uint8_t>(at[0])) | static_cast<uint32_t>(static_cast<uint8_t>(at[1])) << 8;
}

// The shift binds tighter than the `|`. The bytes 10 27 00 00 (hex) give 0x2710, which is 10000.
uint32_t GetLe32(const char* at) { return GetLe16(at) | GetLe16(at + 2) << 16; }

// The descriptor of a field; a C field keeps the high byte of its length in
// the decimals byte.
void EncodeDescriptor(const FieldDescriptor& field, char* at) {
  // Copies 10 name bytes at most and writes no terminator, so the buffer must be zeroed
  // beforehand, as EncodeNewTable does.
  std::memcpy(at, field.name.data(), std::min<size_t>(field.name.size(), 10));
  at[11] = static_cast<char>(field.type);
  at[16] = static_cast<char>(field.length & 0xFF);
  // A C field of length 300 (0x012C) stores 0x2C in byte 16 and 0x01 here; DecodeDescriptor joins
  // them again as 44 + 256.
  at[17] = static_cast<char>(field.type == FieldType::kCharacter ? field.length >> 8 : field.decimals);
  at[18] = static_cast<char>(field.flags());
}

// The lengths each type may have in a file of this variant.
bool KnownField(const FieldDescriptor& field) {
  switch (field.type) {
    case FieldType::kCharacter:
    case FieldType::kNumeric:
      return true;
    case FieldType::kDate:
      return field.length == 8;
    case FieldType::kLogical:
      return field.length == 1;
    case FieldType::kMemo:
      return field.length == 10 || field.length == 4;
    case FieldType::kTime:
      return field.length == 4;
    case FieldType::kDateTime:
      return field.length == 8;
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
      // Read by the reader only; the writer does not append to such tables.
      return false;
  }
  return false;
}

std::optional<FieldDescriptor> DecodeDescriptor(const char* at) {
  FieldDescriptor field;
  // A name that fills all 10 bytes needs no zero behind it; a shorter one ends at its first zero.
  field.name.assign(at, strnlen(at, 10));
  const char type = at[11];
  const uint8_t length = static_cast<uint8_t>(at[16]);
  const uint8_t decimals = static_cast<uint8_t>(at[17]);
  switch (type) {
    case 'C':
    case 'N':
    case 'D':
    case 'L':
    case 'M':
    case 'T':
    case '@':
      field.type = static_cast<FieldType>(type);
      break;
    // One field of another type refuses the whole table, since DecodeTable gives up when a
    // descriptor gives none.
    default:
      return std::nullopt;
  }
  if (field.type == FieldType::kCharacter) {
    field.length = static_cast<uint16_t>(length | decimals << 8);
  } else {
    field.length = length;
    // For the types other than C and N the decimals byte is ignored, not refused.
    if (field.type == FieldType::kNumeric) field.decimals = decimals;
  }
  if (!KnownField(field)) return std::nullopt;
  return field;
}

}  // namespace

std::array<char, kHeaderSize> EncodeHeader(const TableLayout& layout, uint32_t recordCount, Date date) {
  std::array<char, kHeaderSize> header{};
  header[0] = static_cast<char>(layout.version());
  // One byte holds the years since 1900, so 2025 is stored as 125 and 2155 is the last year that
  // fits.
  header[1] = static_cast<char>(static_cast<uint8_t>(date.year() - 1900));
  header[2] = static_cast<char>(date.month());
  header[3] = static_cast<char>(date.day());
  PutLe32(&header[4], recordCount);
  PutLe16(&header[8], layout.headerLength);
  PutLe16(&header[10], layout.recordLength);
  header[29] = static_cast<char>(layout.codePage);
  return header;
}

std::vector<char> EncodeNewTable(const TableLayout& layout, Date date) {
  // The extra byte is for the end-of-file mark. With two fields the header length is 32 + 64 + 2 =
  // 98 and the vector has 99 bytes.
  std::vector<char> bytes(layout.headerLength + 1, '\0');
  const auto header = EncodeHeader(layout, 0, date);
  std::copy(header.begin(), header.end(), bytes.begin());
  char* at = bytes.data() + kHeaderSize;
  for (const FieldDescriptor& field : layout.fields) {
    EncodeDescriptor(field, at);
    at += kDescriptorSize;
  }
  at[0] = kHeaderEnd;  // at[1] stays 0x00
  bytes.back() = kFileEnd;
  return bytes;
}

std::optional<TableFacts> DecodeTable(ByteSink& file) {
  std::array<char, kHeaderSize> header;
  if (!file.readAt(0, header)) return std::nullopt;
  const uint8_t version = static_cast<uint8_t>(header[0]);
  if (version != 0x03 && version != 0x83) return std::nullopt;
  const uint32_t recordCount = GetLe32(&header[4]);
  const uint32_t headerLength = GetLe16(&header[8]);
  const uint32_t recordLength = GetLe16(&header[10]);
  // Room for the 0x0D at least; this also keeps the subtraction below from wrapping around.
  if (headerLength < kHeaderSize + 1) return std::nullopt;

  // The descriptors run up to the 0x0D that ends them.
  std::vector<char> rest(headerLength - kHeaderSize);
  if (!file.readAt(kHeaderSize, rest)) return std::nullopt;
  std::vector<FieldDescriptor> fields;
  size_t at = 0;
  while (at < rest.size() && rest[at] != kHeaderEnd) {
    // Fewer than 32 bytes are left and no 0x0D was met, so the descriptor would be read past the
    // buffer.
    if (at + kDescriptorSize > rest.size()) return std::nullopt;
    std::optional<FieldDescriptor> field = DecodeDescriptor(&rest[at]);
    if (!field) return std::nullopt;
    fields.push_back(std::move(*field));
    at += kDescriptorSize;
  }
  // Reaching the end of the bytes means that the 0x0D is missing.
  if (at == rest.size() || fields.empty()) return std::nullopt;

  std::optional<TableLayout> layout = TableLayout::FromFields(std::move(fields));
  // The version must agree with the fields both ways: 0x83 needs a memo field, and 0x03 must have
  // none.
  if (!layout || layout->recordLength != recordLength || (version == 0x83) != layout->hasMemo) return std::nullopt;
  // The header length is the file's, which may leave room behind the 0x0D.
  layout->headerLength = static_cast<uint16_t>(headerLength);
  layout->codePage = static_cast<uint8_t>(header[29]);
  if (!RecordsWithinFile(headerLength, recordLength, recordCount, file.size())) return std::nullopt;
  return TableFacts{std::move(*layout), recordCount};
}

}  // namespace quellar::table

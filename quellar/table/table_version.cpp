#include "quellar/table/table_version.h"

namespace quellar::table {

std::optional<TableVersion> DescribeVersion(uint8_t byte) {
  switch (byte) {
    case 0x03:
      // dBase III and IV, and FoxPro 2.x, without a memo file.
      return TableVersion{byte, TableFamily::kDbase, MemoFormat::kNone};
    case 0x83:
      return TableVersion{byte, TableFamily::kDbase, MemoFormat::kDbase3};
    case 0x8B:
      return TableVersion{byte, TableFamily::kDbase, MemoFormat::kDbase4};
    case 0xF5:
      return TableVersion{byte, TableFamily::kFoxPro, MemoFormat::kFoxPro};
    case 0x30:
    case 0x31:
    case 0x32:
      // Visual FoxPro names its memo file by a flag of the header, and every
      // table of it may have one.
      return TableVersion{byte, TableFamily::kVisualFoxPro, MemoFormat::kFoxPro};
    default:
      return std::nullopt;
  }
}

bool FamilyHolds(TableFamily family, FieldType type, uint32_t length) {
  const bool visual = family == TableFamily::kVisualFoxPro;
  const bool fox = family != TableFamily::kDbase;
  switch (type) {
    case FieldType::kCharacter:
      return length <= 65535;
    case FieldType::kNumeric:
    case FieldType::kFloat:
      return length >= 1 && length <= 255;
    case FieldType::kDate:
      return length == 8;
    case FieldType::kLogical:
      return length == 1;
    case FieldType::kMemo:
      // dBase keeps the block number as 10 digits, or binary in 4 bytes as
      // this layer may write it; Visual FoxPro always binary.
      return visual ? length == 4 : length == 10 || length == 4;
    case FieldType::kGeneral:
    case FieldType::kPicture:
      return fox && length == (visual ? 4 : 10);
    case FieldType::kTime:
      // This layer's 4-byte time, or Visual FoxPro's day and time.
      return visual ? length == 8 : length == 4;
    case FieldType::kDateTime:
      return !fox && length == 8;
    case FieldType::kInteger:
      return visual && length == 4;
    case FieldType::kDouble:
    case FieldType::kCurrency:
      return visual && length == 8;
    case FieldType::kBlob:
      return visual && length == 4;
    case FieldType::kVarchar:
    case FieldType::kVarbinary:
      return visual && length >= 1 && length <= 254;
    case FieldType::kNullFlags:
      return visual && length >= 1;
  }
  return false;
}

bool PointsIntoMemo(FieldType type) {
  return type == FieldType::kMemo || type == FieldType::kGeneral || type == FieldType::kPicture ||
         type == FieldType::kBlob;
}

std::string_view MemoExtension(MemoFormat format) { return format == MemoFormat::kFoxPro ? "fpt" : "dbt"; }

}  // namespace quellar::table

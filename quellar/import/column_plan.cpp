#include "quellar/import/column_plan.h"

#include <algorithm>
#include <set>

#include "quellar/core/text.h"

namespace quellar::importing::detail {

using table::FieldType;

ValueKind KindOf(const table::ReadField& field) {
  switch (field.descriptor.type) {
    case FieldType::kCharacter:
    case FieldType::kMemo:
    case FieldType::kVarchar:
      return field.binary() ? ValueKind::kBinary : ValueKind::kText;
    case FieldType::kGeneral:
    case FieldType::kPicture:
    case FieldType::kBlob:
    case FieldType::kVarbinary:
      return ValueKind::kBinary;
    default:
      return ValueKind::kPlain;
  }
}

namespace {

// The smallest integer type whose range holds every number of `digits`
// digits, of either sign.
std::string IntegerType(unsigned digits) {
  if (digits <= 2) return "TINYINT";
  if (digits <= 4) return "SMALLINT";
  if (digits <= 6) return "MEDIUMINT";
  if (digits <= 9) return "INT";
  if (digits <= 18) return "BIGINT";
  return "DECIMAL(" + std::to_string(std::min(digits, 65u)) + ",0)";
}

// The server's DECIMAL holds at most 65 digits, 30 of them decimals.
constexpr unsigned kMaxDigits = 65;
constexpr unsigned kMaxDecimals = 30;

}  // namespace

std::string SqlType(const table::ReadField& field, const std::string& textMemo) {
  const table::FieldDescriptor& d = field.descriptor;
  const std::string length = std::to_string(d.length);
  switch (d.type) {
    case FieldType::kCharacter:
    case FieldType::kVarchar:
      return (field.binary() ? "VARBINARY(" : "VARCHAR(") + length + ")";
    case FieldType::kVarbinary:
      return "VARBINARY(" + length + ")";
    case FieldType::kNumeric: {
      if (d.decimals == 0) return IntegerType(d.length);
      // A field with more decimals than it has room for holds no number,
      // only blanks; its column keeps as many as the server allows.
      const unsigned decimals = std::min<unsigned>(d.decimals, kMaxDecimals);
      const unsigned digits = std::min<unsigned>(std::max<unsigned>(d.length, decimals), kMaxDigits);
      return "DECIMAL(" + std::to_string(digits) + "," + std::to_string(decimals) + ")";
    }
    case FieldType::kFloat:
    case FieldType::kDouble:
      return "DOUBLE";
    case FieldType::kDate:
      return "DATE";
    case FieldType::kLogical:
      return "BOOLEAN";
    case FieldType::kTime:
    case FieldType::kDateTime:
      return "DATETIME";
    case FieldType::kCurrency:
      return "DECIMAL(19,4)";
    case FieldType::kInteger:
      return "INT";
    case FieldType::kMemo:
      return field.binary() ? "LONGBLOB" : textMemo;
    case FieldType::kGeneral:
    case FieldType::kPicture:
    case FieldType::kBlob:
      return "LONGBLOB";
    case FieldType::kNullFlags:
      break;
  }
  return "LONGBLOB";
}

std::vector<std::string> ColumnNames(const std::vector<std::string>& fieldNames) {
  std::vector<std::string> names;
  std::set<std::string> taken;  // in lower case, as the server compares column names
  for (size_t i = 0; i < fieldNames.size(); ++i) {
    std::string name = Lower(fieldNames[i]);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    for (char& c : name) {
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '_';
    }
    if (name.empty()) name = "field" + std::to_string(i + 1);
    std::string unique = name;
    for (int n = 2; taken.count(Lower(unique)) > 0; ++n) unique = name + "_" + std::to_string(n);
    taken.insert(Lower(unique));
    names.push_back(std::move(unique));
  }
  return names;
}

}  // namespace quellar::importing::detail

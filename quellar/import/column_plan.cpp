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

// The server's DECIMAL holds at most 65 digits.
constexpr unsigned kMaxDigits = 65;
// From this many digits on no integer type holds every number a field of
// that width holds.
constexpr unsigned kIntegerFieldDigits = 19;

std::string Width(unsigned width) { return width > 0 ? "(" + std::to_string(width) + ")" : ""; }

// The smallest integer type whose range holds every number of a field
// `width` wide, shown as wide: the server reports an integer column's
// display width as its length, which a DBF export takes for the field's.
std::string IntegerType(unsigned width) {
  // TINYINT(1) is the library's logical type.
  if (width == 1) return "SMALLINT(1)";
  if (width == 2) return "TINYINT(2)";
  if (width <= 4) return "SMALLINT" + Width(width);
  if (width <= 6) return "MEDIUMINT" + Width(width);
  if (width <= 9) return "INT" + Width(width);
  return "BIGINT" + Width(width);
}

std::string DecimalType(unsigned digits, unsigned decimals, bool isUnsigned, const TypeRules& rules) {
  decimals = std::min(decimals, rules.maxScale);
  digits = std::min(std::max(digits, decimals), kMaxDigits);
  return "DECIMAL(" + std::to_string(digits) + "," + std::to_string(decimals) + ")" + (isUnsigned ? " UNSIGNED" : "");
}

// Whether an N field leaves room for a digit and the point beside its
// decimals, as every field a DBF export writes does.
bool HasRoomForDecimals(const table::FieldDescriptor& d) { return d.decimals + 2u <= d.length; }

// The server shows DECIMAL(p,d) as p + 2 wide (sign and point), p + 1
// UNSIGNED, one less without decimals.
std::string NumericType(const table::FieldDescriptor& d, const ColumnSurvey& survey, const TypeRules& rules) {
  const unsigned width = d.length;
  const unsigned decimals = d.decimals;
  if (decimals == 0 && width < kIntegerFieldDigits) return IntegerType(width);
  // A field with no room for its decimals holds no number, only blanks;
  // its column keeps as many as the server allows.
  if (survey.irregular || (decimals > 0 && !HasRoomForDecimals(d))) return DecimalType(width, decimals, false, rules);
  if (decimals == 0 && !survey.beyondBigint) return "BIGINT" + Width(width);
  if (decimals == 0 && !survey.beyondUnsignedBigint) return "BIGINT" + Width(width) + " UNSIGNED";
  const unsigned point = decimals > 0 ? 1 : 0;
  // Signed, as wide as the field, when no value takes the sign's place.
  if (survey.integerDigits + decimals + point + 1 <= width) {
    return DecimalType(width - point - 1, decimals, false, rules);
  }
  return DecimalType(width - point, decimals, !survey.negative, rules);
}

}  // namespace

Measure MeasureOf(const table::ReadField& field, const TypeRules& rules) {
  const table::FieldDescriptor& d = field.descriptor;
  switch (d.type) {
    case FieldType::kNumeric:
      if (d.decimals == 0) return d.length >= kIntegerFieldDigits ? Measure::kNumber : Measure::kNone;
      return HasRoomForDecimals(d) ? Measure::kNumber : Measure::kNone;
    case FieldType::kCharacter:
      return !field.binary() && rules.bytesPerCharacter > 1 && d.length % rules.bytesPerCharacter == 0
                 ? Measure::kCharacters
                 : Measure::kNone;
    default:
      return Measure::kNone;
  }
}

std::string SqlType(const table::ReadField& field, const ColumnSurvey& survey, const TypeRules& rules) {
  const table::FieldDescriptor& d = field.descriptor;
  const std::string length = std::to_string(d.length);
  switch (d.type) {
    case FieldType::kCharacter:
      if (field.binary()) return "VARBINARY(" + length + ")";
      // An export gives a column of n characters n times bytesPerCharacter
      // bytes: the field of one such column holds its texts.
      if (MeasureOf(field, rules) == Measure::kCharacters && survey.characters <= d.length / rules.bytesPerCharacter) {
        return "VARCHAR(" + std::to_string(d.length / rules.bytesPerCharacter) + ")";
      }
      return "VARCHAR(" + length + ")";
    case FieldType::kVarchar:
      return (field.binary() ? "VARBINARY(" : "VARCHAR(") + length + ")";
    case FieldType::kVarbinary:
      return "VARBINARY(" + length + ")";
    case FieldType::kNumeric:
      return NumericType(d, survey, rules);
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
      return field.binary() ? "LONGBLOB" : rules.textMemo;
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

/*
 * Checks the shape of a structure entry and builds a field descriptor from it. WellFormedEntry has
 * to accept the entry first, since FieldFromEntry reads the array and its first four elements
 * untested. The type letter then decides how the given length is used, and only N takes the
 * decimals. The result carries a descriptor, an error with the field's name, or neither when the
 * name is empty.
 */
#include "quellar/table/field_descriptor.h"

#include <algorithm>

#include "quellar/core/text.h"
#include "quellar/table/field_names.h"
#include "quellar/table/table_errors.h"

namespace quellar::table {
namespace {

FieldResult Refused(std::string operation) {
  return {std::nullopt, TableErrorRecord(TableError::kBadArgument, std::move(operation))};
}

}  // namespace

bool WellFormedEntry(const Value& entry) {
  const ArrayData* items = entry.array();
  return items != nullptr && items->items.size() >= 4 && items->items[0].isText() && items->items[1].isText() &&
         items->items[2].isNumber() && items->items[3].isNumber();
}

FieldResult FieldFromEntry(const Value& entry) {
  const std::vector<Value>& items = entry.array()->items;
  const Value& name = items[0];
  const Value& type = items[1];
  const Value& length = items[2];
  const Value& decimals = items[3];

  FieldDescriptor field;
  field.name = StoredFieldName(name.text());
  if (field.name.empty()) return {};
  // A negative length counts as 0 and lengths wrap at 65536; decimals above
  // 255 have no byte to go in and stay at 255, which refuses every number.
  const int64_t given = std::max<int64_t>(length.asInt(), 0) % 65536;
  const int64_t places = std::clamp<int64_t>(decimals.asInt(), 0, 255);

  // An empty type text becomes a zero byte, which matches no letter and ends in the refusal below.
  switch (type.text().empty() ? '\0' : Upper(type.text().substr(0, 1))[0]) {
    case 'C':
      field.type = FieldType::kCharacter;
      field.length = static_cast<uint16_t>(given);
      break;
    case 'N':
      // This sees the length after wrapping: 300 is refused, while 65546 has already become 10 and
      // passes.
      if (given > 255) return Refused(field.name);
      field.type = FieldType::kNumeric;
      field.length = static_cast<uint16_t>(given);
      field.decimals = static_cast<uint8_t>(places);
      break;
    case 'D':
      // Lengths 3 and 4 ask for binary date forms this layer does not write.
      if (given == 3 || given == 4) return Refused(field.name);
      field.type = FieldType::kDate;
      field.length = 8;
      break;
    case 'L':
      field.type = FieldType::kLogical;
      field.length = 1;
      break;
    case 'M':
      field.type = FieldType::kMemo;
      // Every length but 4 becomes 10, the width of a block number written as text.
      field.length = given == 4 ? 4 : 10;
      break;
    case 'T':
      field.type = given == 8 ? FieldType::kDateTime : FieldType::kTime;
      field.length = given == 8 ? 8 : 4;
      break;
    default:
      return Refused(field.name);
  }
  return {field, std::nullopt};
}

}  // namespace quellar::table

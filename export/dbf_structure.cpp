// The DBF export's type mapping: one table field per exported descriptor, and
// the row-buffer key of each, resolved before the first row.
#include "export/detail/dbf_structure.h"

#include <algorithm>

#include "query/detail/column.h"
#include "query/query.h"

namespace quellar::detail {
namespace {

// The most decimals a FLOAT or DOUBLE column gets in its N field.
constexpr int64_t kFloatDecimals = 6;

DbfColumn ColumnOf(const Value& descriptor) {
  DbfColumn column;
  column.entry = DbfEntry(descriptor);
  column.key = "_" + column.entry.at(1).text();
  return column;
}

}  // namespace

Value DbfEntry(const Value& descriptor) {
  const Value name = descriptor.at(1);
  Value letter = descriptor.at(9);
  const Value length = descriptor.at(5);
  Value decimals = descriptor.at(8);
  if (letter.isText() && length.isNumber() && decimals.isNumber()) {
    const int64_t width = length.asInt();
    if (letter.text() == "N" && decimals.asInt() >= width - 1) {
      // N fields refuse every number when the decimals leave no room for a
      // digit and the point; FLOAT and DOUBLE report 31 decimals.
      decimals = Value(static_cast<long long>(std::max<int64_t>(0, std::min(width - 2, kFloatDecimals))));
    } else if (letter.text() == "T") {
      // The query holds TIMESTAMP values as text, which T fields refuse.
      letter = Value("C");
    }
  }
  return Value::NewArray({name, letter, length, decimals});
}

std::vector<DbfColumn> DbfColumns(TQuellarQry& query, const Value& columns) {
  std::vector<DbfColumn> result;
  const Value structure = query.aStructure;
  if (!columns.empty()) {
    for (size_t i = 1; i <= columns.size(); ++i) {
      const int64_t position = query.FieldPos(columns.at(i));
      result.push_back(ColumnOf(structure.at(static_cast<size_t>(position))));
    }
  } else {
    for (size_t i = 1; i <= structure.size(); ++i) result.push_back(ColumnOf(structure.at(i)));
  }
  return result;
}

Value DbfStructure(const std::vector<DbfColumn>& columns) {
  Value structure = Value::NewArray();
  for (const DbfColumn& column : columns) structure.push(column.entry);
  return structure;
}

const Value& ColumnValue(const Value& row, DbfColumn& column) {
  if (HashData* buffer = row.hash()) {
    if (const Value* found = FindEntry(*buffer, column.slot, column.key)) return *found;
  }
  row.get(Value(column.key));  // raises the bound error
  static const Value nil;
  return nil;
}

}  // namespace quellar::detail

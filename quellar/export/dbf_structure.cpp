// The DBF export's type mapping: one table field per exported descriptor, and
// the row-buffer key of each, resolved before the first row.
#include "quellar/export/detail/dbf_structure.h"

#include <algorithm>

#include "quellar/client/structure.h"
#include "quellar/export/detail/export_columns.h"
#include "quellar/query/query.h"

namespace quellar::exporting::detail {
namespace {

// The decimals a FLOAT or DOUBLE column without a declared size reports.
constexpr int64_t kUnsizedDecimals = 31;
// The most decimals a FLOAT or DOUBLE column without a declared size gets
// in its N field, and for every other N descriptor whose decimals leave no
// room for a digit and the point.
constexpr int64_t kFloatDecimals = 6;
// The N fields of FLOAT and DOUBLE columns without a declared size. The
// values these types carry exactly reach 8 integer digits (2^24) and 16
// (2^53); these widths hold them with the sign, the point and 6 decimals,
// and larger values with fewer decimals (the table writes as many as fit):
// a FLOAT up to 20 integer characters, a DOUBLE up to 24 (1e20 as
// 100000000000000000000.00).
constexpr int64_t kFloatWidth = 20;
constexpr int64_t kDoubleWidth = 24;
// The longest N field.
constexpr int64_t kMaxNumericWidth = 255;

DbfColumn ColumnOf(const Value& descriptor, size_t position) {
  DbfColumn column;
  column.position = position;
  column.entry = DbfEntry(descriptor);
  column.value = RowEntry("_" + column.entry.at(1).text());
  // The table reads a field's type from the first character of its letter.
  const std::string letter = column.entry.at(2).text();
  column.memo = !letter.empty() && (letter[0] == 'M' || letter[0] == 'm');
  return column;
}

}  // namespace

Value DbfEntry(const Value& descriptor) {
  const Value name = descriptor.at(1);
  Value letter = descriptor.at(9);
  Value length = descriptor.at(5);
  Value decimals = descriptor.at(8);
  if (letter.isText() && length.isNumber() && decimals.isNumber()) {
    const int64_t width = length.asInt();
    const Value typeCode = descriptor.at(4);
    const bool binary = typeCode.isNumber() && (typeCode.asInt() == kTypeFloat || typeCode.asInt() == kTypeDouble);
    const bool exact = typeCode.isNumber() && typeCode.asInt() == kTypeNewDecimal;
    if (letter.text() == "N" && exact && decimals.asInt() > 0 && decimals.asInt() == width - 1) {
      // DECIMAL(M,M) UNSIGNED reports M + 1, without the room for the 0
      // before the point that an N field of M decimals needs.
      length = Value(static_cast<long long>(width + 1));
    } else if (letter.text() == "N" && binary && decimals.asInt() >= kUnsizedDecimals) {
      length = Value(static_cast<long long>(typeCode.asInt() == kTypeFloat ? kFloatWidth : kDoubleWidth));
      decimals = Value(static_cast<long long>(kFloatDecimals));
    } else if (letter.text() == "N" && binary) {
      // FLOAT(M,D) and DOUBLE(M,D) report M, without the room for the sign
      // and the point that DECIMAL(M,D) reports as M + 2.
      const int64_t room = decimals.asInt() > 0 ? 2 : 1;
      length = Value(static_cast<long long>(std::min(width + room, kMaxNumericWidth)));
    } else if (letter.text() == "N" && decimals.asInt() >= width - 1) {
      // N fields refuse every number when the decimals leave no room for a
      // digit and the point.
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
      result.push_back(ColumnOf(structure.at(static_cast<size_t>(position)), static_cast<size_t>(position)));
    }
  } else {
    for (size_t i = 1; i <= structure.size(); ++i) result.push_back(ColumnOf(structure.at(i), i));
  }
  return result;
}

Value DbfStructure(const std::vector<DbfColumn>& columns) {
  Value structure = Value::NewArray();
  for (const DbfColumn& column : columns) structure.push(column.entry);
  return structure;
}

const Value& ColumnValue(const Value& row, DbfColumn& column) { return column.value.read(row); }

}  // namespace quellar::exporting::detail

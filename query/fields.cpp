// Field access of the query object: positions, names, descriptors and the
// typed values of the current row.
#include "core/settings.h"
#include "core/text.h"
#include "query/query.h"
#include "server/server.h"

namespace quellar {

// Returns the cached descriptors, rebuilding them only when the array behind aStructure or its
// length differs from last time. A record changed in place, with the count the same, does not
// trigger a rebuild. A rebuild replaces the contents of columns_, so references and ColumnAt
// pointers must not be kept across a change of aStructure.
std::vector<detail::Column>& TQuellarQry::Columns() {
  // Rebuilt when aStructure is another array than the one the columns were
  // made from (a load, or a caller assigning it).
  const ArrayData* records = aStructure.array();
  size_t count = records ? records->items.size() : 0;
  if (records != columnsFrom_ || count != columnsCount_) {
    columns_ = detail::ColumnsFromStructure(aStructure);
    columnsFrom_ = records;
    columnsCount_ = count;
  }
  return columns_;
}

// Positions count from 1 and must lie within both nFCount and the descriptors. With nFCount 3,
// position 3 gives columns[2], while 0 and 4 give nullptr.
detail::Column* TQuellarQry::ColumnAt(int64_t position) {
  auto& columns = Columns();
  if (position < 1 || position > nFCount || position > static_cast<int64_t>(columns.size())) return nullptr;
  return &columns[static_cast<size_t>(position - 1)];
}

// A name that is no field becomes 0 after FieldPos has reported it, and ColumnAt then turns 0 into
// nullptr. Anything but text passes through unchecked.
Value TQuellarQry::FieldToNum(const Value& field) {
  return field.isText() ? Value(static_cast<long long>(FieldPos(field))) : field;
}

// Only the wanted name is lowercased, so this relies on the column names being lower case already.
// Of two columns with the same name, the first wins.
int64_t TQuellarQry::FieldPos(const Value& name) {
  if (!name.empty()) {
    std::string wanted = Lower(name.text());
    auto& columns = Columns();
    for (size_t i = 0; i < columns.size(); ++i)
      if (columns[i].name == wanted) return static_cast<int64_t>(i + 1);
  }
  RaiseInternal(kErrFieldName);
  return 0;
}

std::string TQuellarQry::FieldName(const Value& position) {
  if (const detail::Column* column = ColumnAt(position.asInt())) return column->name;
  RaiseInternal(kErrFieldPosition);
  return "";
}

Value TQuellarQry::FieldGet(const Value& field) {
  int64_t position;
  std::string nameKey;
  detail::Column* column;
  if (field.isText()) {
    position = FieldToNum(field).asInt();
    column = ColumnAt(position);
    nameKey = "_" + Q_LOWERCASE(field.text());
  } else {
    position = field.asInt();
    column = ColumnAt(position);
    // Called for its report alone; the name it returns is dropped, and the read still falls
    // through to kErrFieldRead below.
    if (!column) FieldName(field);  // reports the bad position
  }
  if (column && hRow.hash()) {
    // By position the key is the column's own, found through its slot.
    const Value* stored = field.isText() ? hRow.hash()->find(Value(nameKey))
                                         : detail::FindEntry(*hRow.hash(), column->rowSlot, column->key);
    if (stored) return Typed(*column, *stored);
  }
  RaiseInternal(kErrFieldRead);
  return Value();
}

// Changes hRow only. hOldRow keeps the value as read, and that difference is how ReadField tells
// an edited field from an untouched one.
Value TQuellarQry::FieldPut(const Value& field, const Value& value) {
  detail::Column* column = ColumnAt(FieldToNum(field).asInt());
  if (!column || !hRow.hash()) return Value();
  // A name found by FieldPos equals the column's name, so both forms use its key.
  Value& current = detail::EntryFor(*hRow.hash(), column->rowSlot, column->key);
  // A NIL entry takes a value of any kind; after that the kind is fixed, so text put into a
  // numeric field is reported and the row stays as it was.
  if (!current.isNil() && current.kind() != value.kind()) {
    RaiseInternal(kErrFieldKind);
    return Value();
  }
  current = value.isText() ? Value(AllTrim(value.text())) : value;
  return current;
}

// Writes the same value to the current and the old row, without FieldPut's kind check or trimming,
// so the field counts as unchanged afterwards. GetBlankRow fills its defaults this way. Each hash
// has its own slot in the column.
void TQuellarQry::SetData(const Value& field, const Value& value) {
  detail::Column* column = ColumnAt(FieldToNum(field).asInt());
  if (!column) return;
  if (hRow.hash()) detail::EntryFor(*hRow.hash(), column->rowSlot, column->key) = value;
  if (hOldRow.hash()) detail::EntryFor(*hOldRow.hash(), column->oldRowSlot, column->key) = value;
}

std::string TQuellarQry::FieldType(const Value& field) {
  const detail::Column* column = ColumnAt(FieldToNum(field).asInt());
  return column ? column->letter : "U";
}

Value TQuellarQry::FieldMySqlType(const Value& field) {
  const detail::Column* column = ColumnAt(FieldToNum(field).asInt());
  return column ? column->typeCode : Value("U");
}

// Checks the position against the descriptors alone, not nFCount as ColumnAt does; out of range
// gives 0.
int64_t TQuellarQry::FieldLen(const Value& field) {
  int64_t position = FieldToNum(field).asInt();
  auto& columns = Columns();
  return position >= 1 && position <= static_cast<int64_t>(columns.size()) ? columns[position - 1].length : 0;
}

int64_t TQuellarQry::FieldDec(const Value& field) {
  int64_t position = FieldToNum(field).asInt();
  auto& columns = Columns();
  return position >= 1 && position <= static_cast<int64_t>(columns.size()) ? columns[position - 1].decimals : 0;
}

}  // namespace quellar

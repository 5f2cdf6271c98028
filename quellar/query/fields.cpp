// Field access of the query object: positions, names, descriptors and the
// typed values of the current row.
#include "quellar/core/settings.h"
#include "quellar/core/text.h"
#include "quellar/query/query.h"
#include "quellar/server/server.h"

namespace quellar {

Value TQuellarQry::FieldToNum(const Value& field) {
  return field.isText() ? Value(static_cast<long long>(FieldPos(field))) : field;
}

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
  if (const Column* column = ColumnAt(position.asInt())) return column->name;
  RaiseInternal(kErrFieldPosition);
  return "";
}

Value TQuellarQry::FieldGet(const Value& field) {
  HashData* current = hRow.hash();
  if (!field.isText()) {
    // By position the key is the column's own, found through its slot.
    if (Column* column = ColumnAt(field.asInt())) {
      if (const Value* stored = current ? column->row.find(*current) : nullptr) return Typed(*column, *stored);
    } else {
      FieldName(field);  // reports the bad position
    }
  } else if (Column* column = ColumnAt(FieldToNum(field).asInt())) {
    if (const Value* stored = current ? current->find(Value("_" + Q_LOWERCASE(field.text()))) : nullptr)
      return Typed(*column, *stored);
  }
  RaiseInternal(kErrFieldRead);
  return Value();
}

Value TQuellarQry::FieldPut(const Value& field, const Value& value) {
  Column* column = ColumnAt(FieldToNum(field).asInt());
  if (!column || !hRow.hash()) return Value();
  // A name found by FieldPos equals the column's name, so both forms use its key.
  Value& current = column->row.in(*hRow.hash());
  if (!current.isNil() && current.kind() != value.kind()) {
    RaiseInternal(kErrFieldKind);
    return Value();
  }
  current = value.isText() ? Value(AllTrim(value.text())) : value;
  return current;
}

void TQuellarQry::SetData(const Value& field, const Value& value) {
  Column* column = ColumnAt(FieldToNum(field).asInt());
  if (!column) return;
  if (hRow.hash()) column->row.in(*hRow.hash()) = value;
  if (hOldRow.hash()) column->oldRow.in(*hOldRow.hash()) = value;
}

std::string TQuellarQry::FieldType(const Value& field) {
  const Column* column = ColumnAt(FieldToNum(field).asInt());
  return column ? column->letter : "U";
}

Value TQuellarQry::FieldMySqlType(const Value& field) {
  const Column* column = ColumnAt(FieldToNum(field).asInt());
  return column ? column->typeCode : Value("U");
}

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

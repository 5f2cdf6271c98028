// Rows written from parallel lists of field names and values. Text values are
// escaped on the object's own connection, which knows its character set and
// whether the server takes backslashes as escapes (NO_BACKSLASH_ESCAPES).
#include "client/escape.h"
#include "core/settings.h"
#include "core/text.h"
#include "server/detail/row_statement.h"
#include "server/server.h"

namespace quellar {
namespace {

TextEscape EscapeOn(const Value& connection) {
  return [connection](const Value& text) { return MYSQLESCAPE(text, connection); };
}

// Whether the table's column of that name holds long text (type letter "M").
bool IsLongText(const Value& structure, const std::string& field) {
  const std::string name = AllTrim(field);
  for (size_t i = 1; i <= structure.size(); ++i) {
    const Value column = structure.at(i);
    if (CaseInsensitiveEquals(column.at(1).text(), name)) return column.at(9).text() == "M";
  }
  return false;
}

}  // namespace

bool TQuellarSrv::Insert(const Value& table, const Value& fields, const Value& values) {
  const size_t count = ListLength(fields);
  if (count == 0 && ListLength(values) == 0) {
    RaiseInternal(kErrEmptyLists);
    return false;
  }
  if (IsEmptyText(table.text())) {
    RaiseInternal(kErrEmptyTable);
    return false;
  }
  if (count != ListLength(values)) {
    RaiseInternal(kErrListLengths);
    return false;
  }
  return SqlQuery(InsertStatement(table, fields, values, EscapeOn(hMysql)));
}

bool TQuellarSrv::Update(const Value& table, const Value& fields, const Value& values, const Value& where) {
  const size_t count = ListLength(fields);
  if (count == 0 || ListLength(values) == 0) {
    RaiseInternal(kErrEmptyLists);
    return false;
  }
  if (IsEmptyText(table.text())) {
    RaiseInternal(kErrEmptyTable);
    return false;
  }
  if (count != ListLength(values)) {
    RaiseInternal(kErrListLengths);
    return false;
  }
  const std::string tableName = Q_LOWERCASE(table.text());
  const TextEscape escape = EscapeOn(hMysql);
  Value structure;  // read at the first assignment relative to a column's value
  std::string statement = "UPDATE " + tableName + " SET ";
  for (size_t n = 1; n <= count; ++n) {
    const std::string field = fields.at(n).text();
    const Value value = values.at(n);
    if (!value.isArray()) {
      statement += field + " = " + RowLiteral(value, escape) + ",";
      continue;
    }
    if (structure.isNil()) {
      structure = TableStructure(Value(tableName));
      // No table has no columns: the failure is reported, and the UPDATE
      // would only fail again.
      if (structure.size() == 0) return false;
    }
    const std::string operand = RowLiteral(value.size() > 0 ? value.at(1) : Value(), escape);
    statement += IsLongText(structure, field) ? field + " = CONCAT(" + field + ", " + operand + "),"
                                              : field + " = " + field + " + " + operand + ",";
  }
  statement.pop_back();
  if (!IsEmptyText(where.text())) statement += " WHERE " + where.text();
  return SqlQuery(statement);
}

}  // namespace quellar

// Rows written from parallel lists of field names and values. Text values are
// escaped on the object's own connection, which knows its character set and
// whether the server takes backslashes as escapes (NO_BACKSLASH_ESCAPES).
#include "quellar/client/escape.h"
#include "quellar/core/settings.h"
#include "quellar/core/text.h"
#include "quellar/server/detail/row_statement.h"
#include "quellar/server/server.h"

namespace quellar {
namespace {

server::detail::TextEscape EscapeOn(const Value& connection) {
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

// The argument checks of Insert and Update, made before anything is sent;
// Insert refuses only when both lists are empty, Update when either is.
int WriteArgumentError(const Value& table, const Value& fields, const Value& values, bool eitherEmpty) {
  const size_t count = server::detail::ListLength(fields);
  const size_t valueCount = server::detail::ListLength(values);
  if (eitherEmpty ? (count == 0 || valueCount == 0) : (count == 0 && valueCount == 0)) return kErrEmptyLists;
  if (IsEmptyText(table.text())) return kErrEmptyTable;
  if (count != valueCount) return kErrListLengths;
  return 0;
}

}  // namespace

bool TQuellarSrv::Insert(const Value& table, const Value& fields, const Value& values) {
  if (int error = WriteArgumentError(table, fields, values, false)) {
    RaiseInternal(error);
    return false;
  }
  return SqlQuery(server::detail::InsertStatement(table, fields, values, EscapeOn(hMysql)));
}

bool TQuellarSrv::Update(const Value& table, const Value& fields, const Value& values, const Value& where) {
  if (int error = WriteArgumentError(table, fields, values, true)) {
    RaiseInternal(error);
    return false;
  }
  const size_t count = server::detail::ListLength(fields);
  const std::string tableName = Q_LOWERCASE(table.text());
  const server::detail::TextEscape escape = EscapeOn(hMysql);
  Value structure;  // read at the first assignment relative to a column's value
  std::string statement = "UPDATE " + tableName + " SET ";
  for (size_t n = 1; n <= count; ++n) {
    const std::string field = fields.at(n).text();
    const Value value = values.at(n);
    if (!value.isArray()) {
      statement += field + " = " + server::detail::RowLiteral(value, escape) + ",";
      continue;
    }
    if (structure.isNil()) {
      structure = TableStructure(Value(tableName));
      // No table has no columns: the failure is reported, and the UPDATE
      // would only fail again.
      if (structure.size() == 0) return false;
    }
    const std::string operand = server::detail::RowLiteral(value.size() > 0 ? value.at(1) : Value(), escape);
    statement += IsLongText(structure, field) ? field + " = CONCAT(" + field + ", " + operand + "),"
                                              : field + " = " + field + " + " + operand + ",";
  }
  statement.pop_back();
  if (!IsEmptyText(where.text())) statement += " WHERE " + where.text();
  return SqlQuery(statement);
}

}  // namespace quellar

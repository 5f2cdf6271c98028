// The literal of one value of a row write and the INSERT statement.
#include "quellar/server/detail/row_statement.h"

#include "quellar/client/sql_literal.h"
#include "quellar/core/settings.h"

namespace quellar::server::detail {
namespace {

// The list's last "," gives way to `closing`.
void CloseList(std::string& list, const char* closing) {
  if (!list.empty() && list.back() == ',') list.pop_back();
  list += closing;
}

}  // namespace

size_t ListLength(const Value& list) { return list.isArray() ? list.size() : 0; }

std::string RowLiteral(const Value& value, const TextEscape& escape) {
  if (value.isText() && escape) return CLIPVALUE2SQL(escape(value));
  return CLIPVALUE2SQL(value);
}

std::string InsertStatement(const Value& table, const Value& fields, const Value& values, const TextEscape& escape) {
  std::string names;
  std::string literals;
  for (size_t n = 1; n <= ListLength(fields); ++n) {
    names += fields.at(n).text() + ",";
    literals += RowLiteral(values.at(n), escape) + ",";
  }
  CloseList(names, ") VALUES ( ");
  CloseList(literals, ")");
  return "INSERT INTO " + Q_LOWERCASE(table.text()) + " ( " + names + literals;
}

}  // namespace quellar::server::detail

// The join rule of the clause model.
#include "query/build_query.h"

#include "core/sql_text.h"

namespace quellar {

std::string BUILDQUERY(const Value& columns, const Value& tables, const Value& where, const Value& group,
                       const Value& having, const Value& order, const Value& limit, const Value& rollup) {
  std::string columnText = SQLSTRINGFROMARRAY(columns);
  std::string statement = "SELECT " + (columnText.empty() ? std::string("*") : columnText);
  if (!tables.empty()) statement += " FROM " + SQLSTRINGFROMARRAY(tables);
  if (!where.empty()) statement += " WHERE " + where.text();
  if (!group.empty()) {
    statement += " GROUP BY " + group.text();
    if (rollup.isLogical() && rollup.logical()) statement += " WITH ROLLUP";
  }
  if (!having.empty()) statement += " HAVING " + having.text();
  if (!order.empty()) statement += " ORDER BY " + order.text();
  if (!limit.empty()) statement += " LIMIT " + limit.text();
  return statement;
}

}  // namespace quellar

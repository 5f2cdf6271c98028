// Checks and pieces of a table definition made from a column list.
#include "quellar/server/table_definition.h"

#include "quellar/core/settings.h"
#include "quellar/server/server.h"

namespace quellar {

Value VERIFYSTRUCTURE(const Value& columns) {
  auto list = columns.array();
  // A value that is no array gives NIL, the same answer as a list without faults.
  if (!list) return Value();
  for (const Value& entry : list->items) {
    // The size test comes first, since the line below reads element 5.
    if (!entry.isArray() || entry.size() < 6) return Value(kErrStructureShort);
    Value notNull = entry.at(5);
    if (!notNull.isNil() && !notNull.isLogical()) return Value(kErrStructureNotNull);
  }
  return Value();
}

bool IsColumn(const Value& entry, const std::string& name) {
  // An empty `name` matches nothing, so a key that was not given cannot pick a column without a
  // name.
  return !name.empty() && Q_LOWERCASE(entry.at(1).text()) == name;
}

std::string FNOTNULL(const Value& entry, const Value& primaryKey, const Value& autoIncrement) {
  bool notNull = entry.at(5).isLogical() && entry.at(5).logical();
  return notNull || IsColumn(entry, primaryKey.text()) || IsColumn(entry, autoIncrement.text()) ? " NOT NULL " : "";
}

}  // namespace quellar

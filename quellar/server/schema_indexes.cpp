// Indexes: adding one to a table and dropping one.
#include "quellar/core/settings.h"
#include "quellar/server/server.h"

namespace quellar {
namespace {

// By kind number: plain index, UNIQUE, FULLTEXT, SPATIAL, PRIMARY KEY.
const char* const kIndexKinds[] = {"INDEX ", "UNIQUE ", "FULLTEXT ", "SPATIAL ", "PRIMARY KEY "};
// By method number from 1. The server takes a method only after USING.
const char* const kIndexMethods[] = {"USING BTREE", "USING HASH", "USING RTREE"};

}  // namespace

bool TQuellarSrv::CreateIndex(const Value& index, const Value& table, const Value& columns, const Value& kind,
                              const Value& method) {
  int64_t kindNo = kind.asInt();
  std::string statement = "ALTER TABLE " + Q_LOWERCASE(table.text()) + " ADD ";
  statement += kIndexKinds[kindNo >= 1 && kindNo <= 4 ? kindNo : 0];
  statement += Q_LOWERCASE(index.text()) + " (";
  for (size_t i = 1; i <= (columns.isArray() ? columns.size() : 0); ++i) {
    Value column = columns.at(i);
    if (column.isArray())
      statement += column.at(1).text() + " " + (column.at(2).asInt() == 2 ? "DESC" : "ASC") + ",";
    else
      statement += column.text() + ",";
  }
  statement.pop_back();
  statement += ") ";
  int64_t methodNo = method.asInt();
  if (methodNo >= 1 && methodNo <= 3) statement += kIndexMethods[methodNo - 1];
  return SqlQuery(statement);
}

bool TQuellarSrv::DeleteIndex(const Value& index, const Value& table, const Value& primary) {
  // A primary key's index is always named PRIMARY, a reserved word that the
  // server takes only quoted; the name given does not matter then.
  std::string dropped = primary.logical() ? " `PRIMARY`" : " " + index.text();
  return SqlQuery("DROP INDEX" + dropped + " ON " + Q_LOWERCASE(table.text()));
}

}  // namespace quellar

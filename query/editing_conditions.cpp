// The conditions of UPDATE and DELETE: the current row found by its primary
// key, or by all its values as read. Each text is escaped once, in the
// connection's character set and SQL mode, as it is placed.
#include "query/detail/editing_conditions.h"

#include "client/client.h"
#include "core/settings.h"
#include "core/sql_text.h"
#include "query/query.h"
#include "server/server.h"

namespace quellar {
namespace detail {
namespace {

int64_t Flags(const Value& record) { return record.at(kFieldFlags).asInt(); }

Value Connection(const TQuellarQry& query) {
  auto srv = query.oServer.lock();
  return srv ? srv->hMysql : Value(0);
}

// The value as read; an absent entry reads as NIL.
Value OldValue(const TQuellarQry& query, const std::string& key) {
  const HashData* old = query.hOldRow.hash();
  const Value* value = old ? old->find(Value(key)) : nullptr;
  return value ? *value : Value();
}

// One column's test. Only a cell that was NULL is tested with IS NULL; any
// other value, an empty text included, is compared with its literal (the
// not-null rendering, so that an empty text gives '' rather than NULL).
std::string Comparison(const std::string& name, const Value& value, const Value& type, bool wasNull,
                       const Value& connection) {
  if (wasNull) return name + " IS NULL";
  Value placed = value.isText() ? MYSQLESCAPE(value, connection) : value;
  return name + " = " + CLIPVALUE2SQL(placed, type, Value(), Value(true));
}

bool WasNull(const NullCells& nulls, size_t column, int64_t flags) {
  return (flags & kNotNullFlag) == 0 && column < nulls.size() && nulls[column];
}

std::string JoinedByAnd(std::string condition) {
  if (!condition.empty()) condition.resize(condition.size() - 5);  // the last " AND "
  return condition;
}

}  // namespace

NullCells ReadNullCells(TQuellarQry& query) {
  const size_t columns = query.aStructure.isArray() ? query.aStructure.size() : 0;
  NullCells nulls(columns, false);
  bool holdsResult = query.hResult.isNumber() && !query.hResult.number().isZero();
  if (!holdsResult || query.nRecCount < 1 || query.nRecNo < 1) return nulls;
  const RawRow row = RawRowAt(query.hResult, static_cast<uint64_t>(query.nRecNo - 1));
  if (!row) return nulls;
  // The row's NULL flags are taken before VerifyValue runs: a RawRow lasts
  // only until the next fetch on the result.
  for (size_t i = 0; i < columns; ++i) nulls[i] = row[i].isNull();
  for (size_t i = 0; i < columns; ++i) {
    if (!nulls[i]) continue;
    const Value position(static_cast<long long>(i + 1));
    const std::string key = "_" + query.aStructure.at(i + 1).at(kFieldName).text();
    nulls[i] = OldValue(query, key).exactEquals(query.VerifyValue(position, Value("")));
  }
  return nulls;
}

std::string KeyCondition(TQuellarQry& query, const NullCells& nulls) {
  const Value connection = Connection(query);
  std::string condition;
  for (size_t i = 0; i < query.aStructure.size(); ++i) {
    const Value record = query.aStructure.at(i + 1);
    if ((Flags(record) & kPrimaryKeyFlag) == 0) continue;
    const std::string name = record.at(kFieldName).text();
    // The value as read: a key edited before the save finds the row by its
    // old value.
    const Value value = OldValue(query, "_" + name);
    // Timestamp cells are texts; a text value is placed as a text literal.
    std::string letter = record.at(kFieldLetter).text();
    if (letter == "T" && value.isText()) letter = "C";
    condition += Comparison(name, value, Value(letter), WasNull(nulls, i, Flags(record)), connection) + " AND ";
  }
  return JoinedByAnd(std::move(condition));
}

std::string DataCondition(TQuellarQry& query, const NullCells& nulls) {
  const Value connection = Connection(query);
  std::string condition;
  for (size_t i = 0; i < query.aStructure.size(); ++i) {
    const Value record = query.aStructure.at(i + 1);
    const std::string name = record.at(kFieldName).text();
    const Value value = OldValue(query, "_" + Q_LOWERCASE(name));
    condition += Comparison(name, value, Value(), WasNull(nulls, i, Flags(record)), connection) + " AND ";
  }
  return JoinedByAnd(std::move(condition));
}

std::string RowWhere(TQuellarQry& query, const NullCells& nulls) {
  std::string key = KeyCondition(query, nulls);
  if (!key.empty()) return " WHERE " + key;
  return " WHERE " + DataCondition(query, nulls) + " LIMIT 1";
}

}  // namespace detail

std::string TQuellarQry::MakePrimaryKeyWhere() { return detail::KeyCondition(*this, detail::ReadNullCells(*this)); }

std::string TQuellarQry::BuildDataWhere() { return detail::DataCondition(*this, detail::ReadNullCells(*this)); }

}  // namespace quellar

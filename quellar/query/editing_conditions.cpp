// The conditions of UPDATE and DELETE: the current row found by its primary
// key, or by all its values. Both are made from the cells of the row as the
// server sent them: the typed values the caller sees are trimmed, padded and
// converted (a TINYINT(1) key 5 reads as true), and would find other rows.
// A key edited before the save is found by its cell, the value as read.
#include "quellar/query/detail/editing_conditions.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <set>
#include <string>

#include "quellar/client/client.h"
#include "quellar/core/text.h"
#include "quellar/query/detail/sql_name.h"
#include "quellar/query/query.h"
#include "quellar/server/server.h"

namespace quellar {
namespace query::detail {
namespace {

int64_t Flags(const Value& record) { return record.at(kFieldFlags).asInt(); }
int TypeCode(const Value& record) { return static_cast<int>(record.at(kFieldType).asInt()); }

Value Connection(const TQuellarQry& query) {
  auto srv = query.oServer.lock();
  return srv ? srv->hMysql : Value(0);
}

// A column beyond the cells read (no row was read) tests as NULL.
const Cell& CellAt(const RowCells& cells, size_t column) {
  static const Cell kNull;
  return column < cells.size() ? cells[column] : kNull;
}

std::string JoinedByAnd(std::string condition) {
  if (!condition.empty()) condition.resize(condition.size() - 5);  // the last " AND "
  return condition;
}

// The names of the primary-key columns among descriptor records.
std::set<std::string> KeyNames(const Value& records) {
  std::set<std::string> names;
  for (size_t i = 1; i <= records.size(); ++i) {
    const Value record = records.at(i);
    if ((Flags(record) & kPrimaryKeyFlag) != 0) names.insert(record.at(kFieldName).text());
  }
  return names;
}

// The name of the query's one table as the server's listing of its columns
// takes it: a single name, bare or in backquotes; none for another
// database's table, an alias, a join or a name in double quotes.
std::optional<std::string> ListedName(const TQuellarQry& query) {
  const std::string entry = AllTrim(query.aTables.at(1).text());
  if (entry.size() >= 2 && entry.front() == '`' && entry.back() == '`') {
    std::string name;
    for (size_t i = 1; i + 1 < entry.size(); ++i) {
      if (entry[i] == '`' && (i + 2 >= entry.size() || entry[++i] != '`')) return std::nullopt;
      name += entry[i];
    }
    return name;
  }
  const auto plain = [](unsigned char c) { return std::isalnum(c) != 0 || c == '_' || c == '$' || c >= 128; };
  if (entry.empty() || !std::all_of(entry.begin(), entry.end(), plain)) return std::nullopt;
  return entry;
}

// Whether the result holds every column of its table's primary key. The
// descriptors mark each column of a key of several columns alike, so a
// query that selects some of them would find rows by a part of the key; the
// table's own descriptors, from the listing of its columns, tell. A table
// that is not listed counts as one whose key is not whole.
bool KeyIsWhole(const TQuellarQry& query) {
  const std::optional<std::string> table = ListedName(query);
  if (!table) return false;
  const Value listing = MYSQLLISTFIELDS(Connection(query), Value(*table));
  if (listing.asInt() == 0) return false;
  const Value columns = MYSQLRESULTSTRUCTURE(listing);
  MYSQLFREERESULT(listing);
  return KeyNames(columns) == KeyNames(query.aStructure);
}

bool KeyIsApproximate(const TQuellarQry& query) {
  for (size_t i = 1; i <= query.aStructure.size(); ++i) {
    const Value record = query.aStructure.at(i);
    if ((Flags(record) & kPrimaryKeyFlag) != 0 && IsApproximateType(TypeCode(record))) return true;
  }
  return false;
}

}  // namespace

RowCells ReadRowCells(TQuellarQry& query) {
  RowCells cells;
  const std::optional<uint64_t> read = query.BufferRow();
  const bool holdsResult = query.hResult.isNumber() && !query.hResult.number().isZero();
  if (!read || !holdsResult) return cells;
  const RawRow row = RawRowAt(query.hResult, *read);
  if (!row) return cells;
  const size_t columns = query.aStructure.isArray() ? query.aStructure.size() : 0;
  cells.reserve(columns);
  for (size_t i = 0; i < columns; ++i) cells.push_back(row[i].isNull() ? Cell() : Cell(std::string(row[i].bytes())));
  return cells;
}

std::string KeyCondition(TQuellarQry& query, const RowCells& cells) {
  const Value connection = Connection(query);
  std::string condition;
  for (size_t i = 0; i < query.aStructure.size(); ++i) {
    const Value record = query.aStructure.at(i + 1);
    if ((Flags(record) & kPrimaryKeyFlag) == 0) continue;
    condition += CellCondition(SqlName(record.at(kFieldName).text()), CellAt(cells, i), TypeCode(record),
                               CellMatch::kKey, connection) +
                 " AND ";
  }
  return JoinedByAnd(std::move(condition));
}

std::string DataCondition(TQuellarQry& query, const RowCells& cells) {
  const Value connection = Connection(query);
  std::string condition;
  for (size_t i = 0; i < query.aStructure.size(); ++i) {
    const Value record = query.aStructure.at(i + 1);
    condition += CellCondition(SqlName(record.at(kFieldName).text()), CellAt(cells, i), TypeCode(record),
                               CellMatch::kExact, connection) +
                 " AND ";
  }
  return JoinedByAnd(std::move(condition));
}

RowTarget TargetOf(TQuellarQry& query, const RowCells& cells) {
  std::string key = KeyCondition(query, cells);
  if (key.empty()) return {DataCondition(query, cells), false};
  const bool exact = !KeyIsApproximate(query) && KeyIsWhole(query);
  return {std::move(key), exact};
}

}  // namespace query::detail

std::string TQuellarQry::MakePrimaryKeyWhere() {
  return query::detail::KeyCondition(*this, query::detail::ReadRowCells(*this));
}

std::string TQuellarQry::BuildDataWhere() {
  return query::detail::DataCondition(*this, query::detail::ReadRowCells(*this));
}

}  // namespace quellar

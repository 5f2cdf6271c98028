// The conditions of UPDATE and DELETE: the current row found by its primary
// key, or by all its values. Both are made from the cells of the row as the
// server sent them: the typed values the caller sees are trimmed, padded and
// converted (a TINYINT(1) key 5 reads as true), and would find other rows.
// A key edited before the save is found by its cell, the value as read.
#include "query/detail/editing_conditions.h"

#include <optional>

#include "client/client.h"
#include "query/detail/sql_name.h"
#include "query/query.h"
#include "server/server.h"

namespace quellar {
inline namespace query {
namespace detail {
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
  return {std::move(key), !KeyIsApproximate(query)};
}

}  // namespace detail

std::string TQuellarQry::MakePrimaryKeyWhere() { return detail::KeyCondition(*this, detail::ReadRowCells(*this)); }

std::string TQuellarQry::BuildDataWhere() { return detail::DataCondition(*this, detail::ReadRowCells(*this)); }

}  // namespace query
}  // namespace quellar

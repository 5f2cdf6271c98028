// The conditions that find a query's current row again in its table, made
// from the cells of the row as the server sent them.
#pragma once

#include <cstdint>
#include <string>

#include "quellar/query/detail/cell_condition.h"
#include "quellar/query/query.h"

namespace quellar::query::detail {

/// Flag bits of a field descriptor (element 7) that editing reads.
constexpr int64_t kNotNullFlag = 1;
constexpr int64_t kPrimaryKeyFlag = 2;

/// The cells of the row of the query's stored result that its values as
/// read came from (TQuellarQry::BufferRow); empty when they came from no row
/// (a blank row, or none was read).
RowCells ReadRowCells(TQuellarQry& query);

/// The primary-key columns (flag 2) compared with their cells, joined by
/// " AND "; "" when the result has no primary-key column.
std::string KeyCondition(TQuellarQry& query, const RowCells& cells);

/// Every column compared with its cell, bytes and all, joined by " AND ".
std::string DataCondition(TQuellarQry& query, const RowCells& cells);

/// How a write finds its row: by the key condition, or, without a
/// primary-key column, by the condition on all values. Whether a key is the
/// table's whole key is asked of the server (a listing of the table's
/// columns, no statement).
struct RowTarget {
  std::string condition;  ///< without the keyword WHERE
  /// The condition holds for one row at most: the whole primary key of the
  /// table, of no FLOAT or DOUBLE column, whose printed values may stand for
  /// other keys too.
  bool exact = false;

  /// " WHERE " and the condition; one that is not exact is followed by
  /// " LIMIT 1", so that one of several rows equal in every column is
  /// changed rather than all of them.
  std::string clause() const { return " WHERE " + condition + (exact ? "" : " LIMIT 1"); }
};
RowTarget TargetOf(TQuellarQry& query, const RowCells& cells);

}  // namespace quellar::query::detail

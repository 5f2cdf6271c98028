// The conditions that find a query's current row again in its table, made
// from the cells of the row as the server sent them.
#pragma once

#include <cstdint>
#include <string>

#include "query/detail/cell_condition.h"
#include "query/query.h"

namespace quellar {
inline namespace query {
namespace detail {

/// Flag bits of a field descriptor (element 7) that editing reads.
constexpr int64_t kNotNullFlag = 1;
constexpr int64_t kPrimaryKeyFlag = 2;

/// The cells of row nRecNo of the query's stored result, the row its values
/// as read came from; empty when the query holds no such row.
RowCells ReadRowCells(TQuellarQry& query);

/// The primary-key columns (flag 2) compared with their cells, joined by
/// " AND "; "" when the result has no primary-key column.
std::string KeyCondition(TQuellarQry& query, const RowCells& cells);

/// Every column compared with its cell, bytes and all, joined by " AND ".
std::string DataCondition(TQuellarQry& query, const RowCells& cells);

/// " WHERE " and the key condition, or, without a primary-key column, the
/// condition on all values followed by " LIMIT 1", so that one of several
/// identical rows is changed rather than all of them. A key of FLOAT or
/// DOUBLE columns, whose condition may hold for other keys too, is followed
/// by " LIMIT 1" as well.
std::string RowWhere(TQuellarQry& query, const RowCells& cells);

}  // namespace detail
}  // namespace query
}  // namespace quellar

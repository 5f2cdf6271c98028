// The conditions that find a query's current row again in its table, and
// which of the row's values as read came from NULL cells (a NULL cell and an
// empty text read into the same typed value, but need different tests).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quellar {
class TQuellarQry;
}

namespace quellar::detail {

/// Flag bits of a field descriptor (element 7) that editing reads.
constexpr int64_t kNotNullFlag = 1;
constexpr int64_t kPrimaryKeyFlag = 2;

/// By column, from 0: whether the value as read came from a NULL cell.
using NullCells = std::vector<bool>;

/// The NULL cells of the values in the query's hOldRow: a column counts as
/// NULL when row nRecNo of the stored result holds NULL there and hOldRow
/// holds the value a NULL cell reads as. Values that did not come from that
/// row (a blank row, a row object's copy of another row) count as not NULL.
NullCells ReadNullCells(TQuellarQry& query);

/// The primary-key columns (flag 2) compared with their values as read,
/// joined by " AND "; "" when the result has no primary-key column.
std::string KeyCondition(TQuellarQry& query, const NullCells& nulls);

/// Every column compared with its value as read, joined by " AND ".
std::string DataCondition(TQuellarQry& query, const NullCells& nulls);

/// " WHERE " and the key condition, or, without a primary-key column, the
/// condition on all values followed by " LIMIT 1", so that one of several
/// identical rows is changed rather than all of them.
std::string RowWhere(TQuellarQry& query, const NullCells& nulls);

}  // namespace quellar::detail

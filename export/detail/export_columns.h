// The columns and pictures of an export, completed from the driver's lists
// the same way by the text and the spreadsheet workers, and a column's value
// in the query's row buffer as every worker reads it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/value.h"
#include "query/detail/column.h"

namespace quellar {
class TQuellarQry;
}

namespace quellar::detail {

/// The caller's column list as it is, or, when it is empty, the names of all
/// the query's fields in field order.
std::vector<Value> ExportColumnNames(TQuellarQry& query, const Value& columns);

/// One picture per column: the caller's array, resized in place when its
/// length differs (so the caller sees the completed list), or a new array of
/// NIL elements when the caller gave no array.
Value ExportPictures(const Value& pictures, size_t count);

/// The entry of `key` in a row buffer, found through `slot`, never by a name
/// search while the buffer's layout holds. A buffer without the key (or one
/// that is no hash) raises the bound error of a read of an absent key and
/// gives NIL. The reference stays valid until the buffer changes.
const Value& RowEntry(const Value& row, EntrySlot& slot, const std::string& key);

}  // namespace quellar::detail

// The columns and pictures of an export, completed from the driver's lists
// the same way by the text and the spreadsheet workers.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "quellar/core/value.h"
#include "quellar/query/query.h"

namespace quellar::exporting::detail {

/// The caller's column list as it is, or, when it is empty, the names of all
/// the query's fields in field order.
std::vector<Value> ExportColumnNames(TQuellarQry& query, const Value& columns);

/// One picture per column: the caller's array, resized in place when its
/// length differs (so the caller sees the completed list), or a new array of
/// NIL elements when the caller gave no array.
Value ExportPictures(const Value& pictures, size_t count);

}  // namespace quellar::exporting::detail

// The rows of one table as the row groups of its insert statement, read page
// by page with one query object per page.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "server/server.h"

namespace quellar::backup_detail {

/// True when the caller's stop flag holds the logical true.
inline bool Stopped(const Value& stop) { return stop.isLogical() && stop.logical(); }

/// Appends "(v1,...,vn)," for every row of `table` (a name as statements
/// take it) that the page statements "SELECT * FROM table LIMIT offset,
/// pageSize" give, for the offsets 0, pageSize, 2 x pageSize ... while the
/// offset does not exceed `rows`, without the cells of the `generated`
/// columns. Checks `stop` before each page and each row.
void AppendPages(TQuellarSrv& srv, const std::string& table, const std::vector<std::string>& generated, int64_t rows,
                 int64_t pageSize, const Value& stop, std::string& dump);

}  // namespace quellar::backup_detail

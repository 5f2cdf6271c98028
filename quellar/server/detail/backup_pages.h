// The rows of one table as the row groups of its insert statement, read page
// by page with one query object per page.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "quellar/server/server.h"

namespace quellar::server::detail {

/// True when the caller's stop flag holds the logical true.
inline bool Stopped(const Value& stop) { return stop.isLogical() && stop.logical(); }

/// How the pages of one table are read.
struct PagePlan {
  std::string table;                   ///< the name as statements take it
  std::string select;                  ///< the select list of its rows: "*" unless a column is INVISIBLE
  std::vector<std::string> generated;  ///< columns left out of the groups
  /// The primary key's columns, quoted, in key order, when its order serves
  /// keyset pages; empty for pages by offset.
  std::vector<std::string> key;
};

/// The plan for a table (its name as passed to Backup, normalized): its
/// columns, the generated ones among them, and its primary key when every column of it is whole
/// (no prefix), of a type whose literal compares as it sorts, in a B-tree.
/// Once `halted` says true after one of its reads (it failed and was
/// reported), nothing more is read and the plan is not to be used.
PagePlan PlanPages(TQuellarSrv& srv, const std::string& table, const std::function<bool()>& halted);

/// Hands `write` the row groups of every row, page by page: "(v1,...,vn)"
/// joined by "," (from the second group of the table on, each comes after
/// its ","), without the cells of generated columns. Pages hold `pageSize`
/// rows and are read while the rows read do not pass `rows` (so that the last
/// page of a count that is a multiple of the page size is empty), with the
/// statement "SELECT *, key FROM t ORDER BY key LIMIT pageSize" and then
/// "SELECT *, key FROM t WHERE key > the last row's key ORDER BY ...", or
/// without a key "SELECT * FROM t LIMIT offset, pageSize", whose server work
/// grows with the offset ("*" stands for the plan's select list). Asks
/// `halted` before each page, once the page is loaded and before each row:
/// once it says true (the caller stopped the backup, or a page failed and was
/// reported), no further page is read and the page being read is not handed on.
void AppendPages(TQuellarSrv& srv, const PagePlan& plan, int64_t rows, int64_t pageSize,
                 const std::function<bool()>& halted, const std::function<void(std::string_view groups)>& write);

}  // namespace quellar::server::detail

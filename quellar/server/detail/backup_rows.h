// The rows of one table as the row groups of its insert statement, read with
// one streamed statement inside the table's hold: one row in memory at a
// time, whatever the table's size and whatever its key.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "quellar/server/server.h"

namespace quellar::server::detail {

class StreamInterrupter;

/// True when the caller's stop flag holds the logical true.
inline bool Stopped(const Value& stop) { return stop.isLogical() && stop.logical(); }

/// How the rows of one table are read.
struct RowPlan {
  std::string table;                   ///< the name as statements take it
  std::string select;                  ///< the select list of its rows: "*" unless a column is INVISIBLE
  std::vector<std::string> generated;  ///< columns left out of the groups
  /// " ORDER BY k1,k2" over the primary key's quoted columns, or "" for the
  /// server's own order (see PlanRows).
  std::string order;

  /// The statement that reads the rows.
  std::string statement() const { return "SELECT " + select + " FROM " + table + order; }
};

/// The plan for a table (its name as passed to Backup, normalized): its
/// columns, the generated ones among them, and the order of its rows: that
/// of its primary key when every column of the key is whole (no prefix), of
/// a type whose literal compares as it sorts, in a B-tree, and else the
/// server's own. (Dumps have always listed the rows so, and a dump of the
/// same rows keeps its bytes.) Once `halted` says true after one of its
/// reads (it failed and was reported), nothing more is read and the plan is
/// not to be used.
RowPlan PlanRows(TQuellarSrv& srv, const std::string& table, const std::function<bool()>& halted);

/// Where the rows of AppendRows go.
struct RowSink {
  /// Once, before the first row's group: the quoted names of the columns
  /// the groups hold, joined by ",". Not called for a table without rows.
  std::function<void(std::string_view columns)> begin;
  /// The row groups read since the last call: "(v1,...,vn)" joined by ","
  /// (from the second group of the table on, each comes after its ","),
  /// without the cells of generated columns.
  std::function<void(std::string_view groups)> write;
  /// After every `every` rows (the last ones among them or not), with the
  /// rows read so far: false gives up the rest of the table.
  std::function<bool(int64_t rows)> goOn;
};

/// Reads the table's rows with the plan's statement, as a stream, and hands
/// them to the sink in pieces of `every` rows. A failure part-way (a lost
/// connection, an error of the server) is reported once, through the server
/// object's error path. When the sink gives up the rest, the statement is
/// interrupted by `interrupter` (the rows already on their way are read and
/// dropped, not the rest of the table), and nothing is reported. Either way
/// the connection takes the next statement afterwards, unless it was lost.
/// Gives the rows handed on.
int64_t AppendRows(TQuellarSrv& srv, const RowPlan& plan, int64_t every, const StreamInterrupter& interrupter,
                   const RowSink& sink);

}  // namespace quellar::server::detail

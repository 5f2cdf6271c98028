// Whether the condition of a write finds one row of its table, several rows
// that are all alike, or rows that differ: a condition made from the values
// a row was read with may hold for other rows too (FLOAT values the server
// prints alike, columns the query does not select).
#pragma once

#include <string>

#include "quellar/server/server.h"

namespace quellar::query::detail {

/// The rows of a table a write's condition holds for.
enum class RowMatches {
  kNone,     ///< no row
  kOne,      ///< one row, or several that are equal in every column
  kSeveral,  ///< rows that differ in at least one column
  kFailed,   ///< a statement of the test failed; the server object reported it
};

/// Tests `condition` (without the keyword WHERE) against the rows of
/// `table`, every column of the table compared exactly: texts and bytes by
/// their bytes, FLOAT and DOUBLE by their stored value. Runs one statement, or two when it finds more than one row.
RowMatches MatchesOf(TQuellarSrv& server, const std::string& table, const std::string& condition);

}  // namespace quellar::query::detail

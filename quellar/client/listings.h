// The server's databases, the current database's tables, and a table's
// column descriptions.
#pragma once

#include "quellar/core/value.h"

namespace quellar {

/// Names of the databases matching the pattern (the server's wildcards; NIL
/// for all), in the server's order; an empty array when none match and for
/// handle 0 or an invalid handle.
Value MYSQLLISTDBS(const Value& h, const Value& pattern = {});
/// Names of the current database's tables, likewise.
Value MYSQLLISTTBLS(const Value& h, const Value& pattern = {});

/// A result handle describing the table's columns (no rows; the column
/// defaults are in its descriptors, see MYSQLRESULTSTRUCTURE), or 0. A table
/// name that is not text is sent as "" (the server refuses it).
Value MYSQLLISTFIELDS(const Value& h, const Value& table, const Value& pattern = {});

}  // namespace quellar

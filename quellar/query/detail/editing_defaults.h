// The defaults of a table's columns as the server's catalog holds them, for
// the blank rows of a query: query results carry no column defaults.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "quellar/server/server.h"

namespace quellar::query::detail {

/// What an insert that leaves a column out gives it.
struct ColumnDefault {
  /// The literal default: a text, a bit value (as its decimal number) or a
  /// number; "" for NULL and for expressions such as CURRENT_TIMESTAMP,
  /// which have no value until the server evaluates them for an insert.
  std::string text;
  /// The server fills the column by itself: with its default (NULL for a
  /// nullable column without one), an auto-increment or a generated value.
  /// A NOT NULL column without a default it does not fill.
  bool serverFills = false;
};

/// Lower-case column name to its default, for every column of `table`.
/// "database.table" names a table of another database than the current one;
/// backquotes around either name are dropped. Runs one statement through
/// the server object; a table the catalog does not know gives no defaults,
/// a failed statement none at all (the server object has reported it).
std::optional<std::map<std::string, ColumnDefault>> TableDefaults(TQuellarSrv& server, const std::string& table);

}  // namespace quellar::query::detail

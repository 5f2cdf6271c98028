// The defaults of a table's columns as the server's catalog holds them, for
// the blank rows of a query: query results carry no column defaults.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace quellar {
class TQuellarSrv;
}

namespace quellar::detail {

/// The value of a default as information_schema.COLUMNS prints it in
/// COLUMN_DEFAULT: a quoted text literal (with an optional character-set
/// introducer, quotes doubled and backslash escapes), a bit-value literal
/// b'...' (given as its decimal number) or a number. NULL and expressions
/// (CURRENT_TIMESTAMP, function calls, arithmetic) give nothing: an
/// expression has no value until the server evaluates it for an insert.
std::optional<std::string> DefaultLiteral(std::string_view printed);

/// Lower-case column name to default text, for the columns of `table` that
/// have a literal default; "database.table" names a table of another
/// database than the current one, and backquotes around either name are
/// dropped. Runs one statement through the server object, which reports its
/// failure; a table the catalog does not know gives no defaults.
std::map<std::string, std::string> TableDefaults(TQuellarSrv& server, const std::string& table);

}  // namespace quellar::detail

// The defaults of a table's columns as the server's catalog holds them, for
// the blank rows of a query: query results carry no column defaults.
#pragma once

#include <map>
#include <string>

namespace quellar {
class TQuellarSrv;
}

namespace quellar::detail {

/// Lower-case column name to default text, for the columns of `table` that
/// have a literal default: a text, a bit value or a number. NULL and
/// expressions such as CURRENT_TIMESTAMP give none, since an expression has
/// no value until the server evaluates it for an insert. "database.table"
/// names a table of another database than the current one; backquotes
/// around either name are dropped. Runs one statement through the server
/// object, which reports its failure; a table the catalog does not know
/// gives no defaults.
std::map<std::string, std::string> TableDefaults(TQuellarSrv& server, const std::string& table);

}  // namespace quellar::detail

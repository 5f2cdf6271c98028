// The names of a table's files: the ".dbf" a name without extension gets, the
// memo file beside it, and the alias a table opened without one takes.
#pragma once

#include <string>
#include <string_view>

namespace quellar::table {

/// `name` with ".dbf" appended when its last path component has no dot.
std::string TableFileName(std::string_view name);

/// The table file's name with the extension of its last component replaced
/// by ".dbt": "client.dbf" and "client.txt.dbf" give "client.dbt" and
/// "client.txt.dbt".
std::string MemoFileName(std::string_view tableFile);

/// The last component of a table file's name without its extension, in capitals.
std::string DefaultAlias(std::string_view tableFile);

}  // namespace quellar::table

// The escape of the client library that needs no connection, shared by
// VAL2ESCAPE and CLIPVALUE2SQL. Internal to client/.
#pragma once

#include <string>
#include <string_view>

namespace quellar::client::detail {

/// The text through mysql_escape_string; "" for "", and "" when the client
/// library cannot be loaded, since nothing can be escaped without it.
std::string EscapeWithoutConnection(std::string_view text);

}  // namespace quellar::client::detail

// The optional keys of section "mysql" that say what the six connection
// settings cannot: character set, Unix socket, TLS and timeouts.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "quellar/core/value.h"

namespace quellar::app {

/// The option keys present in the section, as the server object's options
/// hash (MYSQLCONNECT lists them): texts as written, "tls" and "tls_verify"
/// by the switch words of the settings (SwitchValue), the timeouts as whole
/// numbers of seconds. A key written without a value counts as absent. NIL
/// when the section holds none of the keys, so that such a file connects
/// exactly as before.
///
/// Checked as section "export" is, before anything connects: a switch that
/// is neither yes nor no raises EXPORT/1002 and a timeout that is no whole
/// number EXPORT/1008 ("<key>=<value>"), and nothing comes back. A key that
/// is neither an option key nor one of `settingKeys` writes one warning line
/// to the error output naming it, and is left out: a file with an extra
/// key keeps working.
std::optional<Value> ConnectionOptions(const Value& section, std::span<const std::string_view> settingKeys);

}  // namespace quellar::app

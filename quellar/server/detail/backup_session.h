// The session settings a dump's text depends on. Backup reads and writes
// under one fixed set of them and states it in the dump's settings line;
// Restore runs that line, so that a dump reads the same on any server, and
// both put the caller's settings back afterwards.
#pragma once

#include <string>
#include <string_view>

#include "quellar/server/server.h"

namespace quellar::server::detail {

/// The settings line of a dump, which is also the statement that sets them:
/// no SQL mode but NO_AUTO_VALUE_ON_ZERO (texts escaped with backslashes,
/// names in backquotes, stored values taken back as they are, a stored 0
/// kept in an auto-increment column), utf8mb4 for the connection, time
/// stamps in UTC, and no foreign-key checks, so that tables can be recreated
/// in any order.
inline constexpr std::string_view kDumpSession =
    "SET SESSION sql_mode = 'NO_AUTO_VALUE_ON_ZERO', character_set_client = 'utf8mb4', "
    "character_set_connection = 'utf8mb4', character_set_results = 'utf8mb4', time_zone = '+00:00', "
    "foreign_key_checks = 0";

/// Whether a dump line is the settings line.
inline bool IsSessionLine(std::string_view line) { return line == kDumpSession; }

/// The statement that sets the connection's session back to what the
/// settings line changes, as it is now; "" when they cannot be read (the
/// failure is reported).
std::string SessionNow(TQuellarSrv& srv);

/// Runs a statement of SessionNow; nothing for "".
void PutSessionBack(TQuellarSrv& srv, const std::string& statement);

}  // namespace quellar::server::detail

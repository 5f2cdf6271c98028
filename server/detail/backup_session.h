// The session settings a dump's text depends on. Backup reads and writes
// under one fixed set of them and states it in the dump's settings line;
// Restore runs that line, so that a dump reads the same on any server, and
// both put the caller's settings back afterwards.
#pragma once

#include <string>
#include <string_view>

#include "server/server.h"

namespace quellar {
inline namespace server {
namespace detail {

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

/// Holds a backup or a restore to the session it began in. While it lives
/// the server object reopens no lost connection, whatever lReConnect says: a
/// new session would go on outside the dump's settings (and a backup outside
/// its snapshot), and the loss is reported instead. It tells whether a
/// failure has been reported since it was made and whether the connection
/// is gone, so that nothing more is sent on it.
class OneSession {
 public:
  explicit OneSession(TQuellarSrv& srv);
  /// Gives the server object its own lReConnect back, unless end did.
  ~OneSession();
  OneSession(const OneSession&) = delete;
  OneSession& operator=(const OneSession&) = delete;

  /// Whether a failure has been reported since the session was held.
  bool failed() const;
  /// Whether the last failure reported, or the connection itself, says the
  /// connection is gone: the client's errors (2000 to 2999: lost, gone, the
  /// TLS form of a loss, a broken packet), or the server's word that it
  /// killed the connection or is shutting down.
  bool lost() const;
  /// Ends the hold: lReConnect is the caller's again, and a connection that
  /// was lost (its loss reported) is reopened where that setting allows, as
  /// the error path reopens one for any other operation; nothing is sent
  /// again. Called on the way out of the operation, not from the
  /// destructor: a reopening may report, and a handler may raise that.
  void end();

 private:
  TQuellarSrv& srv_;
  bool reConnect_;
  size_t reports_;
  bool ended_ = false;
};

}  // namespace detail
}  // namespace server
}  // namespace quellar

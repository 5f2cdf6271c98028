// Ending a streamed statement part-way. Freeing a stream reads every row
// the server has still to send, so giving up a table's rows after the first
// thousand would read the whole rest of the table; the server is asked to
// interrupt the statement instead, over a second connection made for that
// alone, and only the rows already on their way are read and dropped.
#pragma once

#include <string>

#include "quellar/server/server.h"

namespace quellar::server::detail {

/// Interrupts the statement a server object's connection is streaming.
class StreamInterrupter {
 public:
  /// Learns the connection's id from the server (one statement, reported as
  /// every statement is when it fails). An embedded server streams nothing
  /// that freeing would read: its rows are made before the first is handed
  /// out, and it is never interrupted.
  explicit StreamInterrupter(TQuellarSrv& srv);

  /// Asks the server to interrupt `statement`, when the connection is still
  /// running it, from a new connection with the server object's settings
  /// (its TLS among them), closed again at once. The second connection
  /// checks that the server it reached runs that statement on that
  /// connection before it interrupts anything. When it cannot be made or
  /// the statement has ended, nothing is interrupted and freeing the stream
  /// reads what is left, as it would without this; neither is a failure of
  /// the caller's operation, and neither is reported.
  void interrupt(const std::string& statement) const;

 private:
  TQuellarSrv& srv_;
  long long connectionId_ = 0;  // 0: never interrupt
};

}  // namespace quellar::server::detail

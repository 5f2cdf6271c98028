// An operation of several statements held to one session, which ends at a
// lost connection instead of going on in a reopened one.
#pragma once

#include <cstddef>

#include "quellar/server/server.h"

namespace quellar::server::detail {

/// Holds an operation of several statements to the session it began in.
/// While it lives the server object reopens no lost connection, whatever
/// lReConnect says: the statements after a loss would go on in a new session
/// (a backup outside its dump's settings and snapshot, a run over the tables
/// half-way through them) without a word; the loss is reported instead. It
/// tells whether a failure has been reported since it was made and whether
/// the connection is gone, so that the operation stops and sends nothing more.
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

}  // namespace quellar::server::detail

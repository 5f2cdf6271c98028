// The error numbers that the client layer itself gives through MYSQLGETERRNO
// and MYSQLERROR, for handles behind which no connection object exists, and
// the client library's numbers for a dropped connection. The layer's own lie
// in the client library's range (2000 to 2999) on numbers Connector/C leaves
// unused (2048 is the one MySQL's own client gives an invalid connection
// handle), and none is a lost connection's, so a server object never takes
// one for a dropped connection and reconnects.
#pragma once

#include <string_view>

namespace quellar {

enum ClientErrorCode : unsigned {
  /// "No connection (invalid connection handle)": handle 0, a closed or
  /// unknown handle, or a value that is no handle. A statement sent after
  /// the connection was closed is thereby reported, never reconnected.
  kClientNoConnection = 2048,
  /// "Client library not available: " + the loader's reason: the library of
  /// the connection's kind ("libmariadb.so.3", "libmariadbd.so.19") could not
  /// be loaded.
  kClientLibraryUnavailable = 2990,
  /// "Embedded server could not be started (see the error output)": the
  /// embedded server refused its options or its data directory. It writes
  /// the reason to the error output; the library cannot be started again in
  /// this process, so every later MYSQLEMBEDDED gives this error too.
  kClientEmbeddedStartFailed = 2991,
  /// "Embedded server already running with other options": the embedded
  /// server runs once per process, with the options and groups of its first
  /// start; a later MYSQLEMBEDDED must pass the same ones.
  kClientEmbeddedOtherOptions = 2992,
  /// "Embedded connection failed (see the error output)": the embedded
  /// library refused the connection (an unknown database, say) without
  /// giving its error to the connection object; it writes it to the error
  /// output instead.
  kClientEmbeddedConnectFailed = 2993,
  /// "Connection option not known or of another kind: " + the option's
  /// name: MYSQLCONNECT was given an option it does not take, and connected
  /// nowhere.
  kClientBadOption = 2994,
  /// "Connection without TLS refused: the server did not take TLS": the
  /// options asked for TLS, and the connection made had no cipher (the
  /// server offers no TLS, or something on the way removed the offer). The
  /// connection is closed before any statement.
  kClientTlsMissing = 2995,
};

/// The client library's own numbers for a connection that the server has
/// dropped: the first statement sent after the drop gets kClientServerLost,
/// the ones after it kClientServerGone.
enum ConnectionLostCode : int {
  kClientServerGone = 2006,
  kClientServerLost = 2013,
};

/// Whether a client error number says that the server has dropped the
/// connection (either code of ConnectionLostCode).
constexpr bool IsConnectionLost(int number) { return number == kClientServerGone || number == kClientServerLost; }

/// The client library's number for a failure of the TLS layer
/// (CR_SSL_CONNECTION_ERROR).
constexpr int kClientTlsError = 2026;

/// The server's number for a connection it has killed (ER_CONNECTION_KILLED):
/// the answer the first statement after a KILL gets, unread.
constexpr int kServerConnectionKilled = 1927;

/// Whether an error, by its number and text, says that the connection is
/// lost: either code of ConnectionLostCode, kServerConnectionKilled, or
/// kClientTlsError whose text says the stream ended ("unexpected eof"),
/// which is how a connection over TLS meets the same drop. Other TLS
/// failures (a refused certificate, say) are not a lost connection.
bool IsConnectionLost(int number, std::string_view text);

/// The fixed text of each code (kClientLibraryUnavailable's is followed by
/// the loader's reason).
const char* ClientErrorText(ClientErrorCode code);

}  // namespace quellar

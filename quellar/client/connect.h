// Opening and closing connections, to a server or to the embedded server,
// and the error state of a connection.
#pragma once

#include <string>

#include "quellar/client/errors.h"
#include "quellar/core/value.h"

namespace quellar {

/// A connection to a server. Port: when not a number, 3306; flags: when not
/// a number, 0 (otherwise the client library's connect-option bits); host,
/// user and password NIL or "" take the client library's defaults; database:
/// none when not text. Returns a handle also when connecting failed (read
/// MYSQLGETERRNO on it, then MYSQLCLOSE it), and when the client library
/// cannot be loaded (its error is then kClientLibraryUnavailable); 0 only
/// when no connection object could be made.
///
/// `options`, NIL or a hash whose keys are compared without regard to case,
/// sets what the six arguments cannot say:
///   "charset"          text: the connection's character set ("latin1", "utf8mb4")
///   "socket"           text: the server's Unix socket, used when the host
///                      is NIL, "" or "localhost"
///   "tls"              logical: the connection must use TLS (implied by
///                      every key below that starts with "tls")
///   "tls_ca"           text: file of the certificates that sign the server's
///   "tls_cert", "tls_key"  text: the client's certificate and its key
///   "tls_verify"       logical: the server's certificate must verify against
///                      tls_ca and name the host connected to
///   "connect_timeout", "read_timeout", "write_timeout"
///                      number: whole seconds; 0 keeps the library's default
/// An unknown key, or a value of another kind, gives a handle that carries
/// kClientBadOption naming the key, without connecting.
Value MYSQLCONNECT(const Value& host, const Value& user, const Value& psw, const Value& port = {},
                   const Value& flags = {}, const Value& db = {}, const Value& options = {});

/// A connection to the embedded server, which this call starts with the
/// option texts (an array, in order) and the group texts (an array) on first
/// use. When the first option begins with "-", a program name is put in front
/// of them, since the server takes its first argument as that name.
///
/// The embedded server runs once per process: it starts on the first call
/// and ends when the process ends (it cannot be ended and started again).
/// Later calls must pass the same options and groups, and connect to the
/// running server. A failed start or connection returns a handle that
/// carries the error (MYSQLGETERRNO, MYSQLERROR: one of the ClientErrorCode
/// numbers, or the server's error for a failed connection when the library
/// gives one) and answers every other call as handle 0 does; MYSQLCLOSE
/// releases it. 0 only when no connection object could be made.
Value MYSQLEMBEDDED(const Value& db, const Value& options = {}, const Value& groups = {});

/// Closes the connection; results stored from it stay readable. NIL.
Value MYSQLCLOSE(const Value& h);

/// The last error's text, "" after a call that succeeded. For handle 0 or an
/// invalid handle: the text of kClientNoConnection.
Value MYSQLERROR(const Value& h);
/// The last error's number, 0 after a call that succeeded. For handle 0 or
/// an invalid handle: kClientNoConnection (2048).
Value MYSQLGETERRNO(const Value& h);
/// The last error's five-character SQLSTATE ("00000" after a call that
/// succeeded, "HY000" for an error without a state of its own); "" for a
/// handle without a connection behind it.
Value MYSQLSQLSTATE(const Value& h);

/// 0 when the connection is alive, non-zero otherwise; 1 for handle 0 or an
/// invalid handle, without calling the client library.
Value MYSQLPING(const Value& h);

/// The character set the connection sends and receives texts in, as the
/// server names it ("utf8mb4", "latin1"); "" for handle 0, an invalid
/// handle, and a connection that has no connection object.
std::string ConnectionCharacterSet(const Value& h);

}  // namespace quellar

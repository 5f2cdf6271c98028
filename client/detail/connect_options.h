// The connection options MYSQLCONNECT takes beside its six arguments, read
// from the caller's hash and set on the connection object before it
// connects. Internal to client/.
#pragma once

#include <string>

#include "client/detail/driver.h"
#include "core/value.h"

namespace quellar {
inline namespace client {
namespace detail {

/// The options in the client library's terms; an empty text or 0 leaves the
/// library's default.
struct ConnectOptions {
  std::string charset;
  std::string socket;
  bool tls = false;  ///< TLS required; any of the three files or tlsVerify implies it
  std::string tlsCa;
  std::string tlsCert;
  std::string tlsKey;
  bool tlsVerify = false;  ///< the server's certificate must verify against tlsCa and name the host
  unsigned connectTimeout = 0;
  unsigned readTimeout = 0;
  unsigned writeTimeout = 0;
};

/// Reads a hash of options (NIL: none). An unknown key, or a value of
/// another kind than the key takes, gives false with that key in `bad`.
bool ReadConnectOptions(const Value& options, ConnectOptions& out, std::string& bad);

/// Sets the options on a connection object that has not connected yet.
void ApplyConnectOptions(const Driver& d, MYSQL* mysql, const ConnectOptions& options);

}  // namespace detail
}  // namespace client
}  // namespace quellar

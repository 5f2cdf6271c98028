// The optional keys of section "mysql" that say what the six connection
// settings cannot: character set, Unix socket, TLS and timeouts.
#pragma once

#include "core/value.h"

namespace quellar::app {

/// The keys present in the section, as the server object's options hash
/// (MYSQLCONNECT lists them): texts as written, "tls" and "tls_verify" true
/// for "yes" and false for "no" (other texts are passed on and refused by
/// the connection), the timeouts as the number their text starts with. A key
/// written without a value counts as absent. NIL when the section holds none
/// of the keys, so that such a file connects exactly as before.
Value ConnectionOptions(const Value& section);

}  // namespace quellar::app

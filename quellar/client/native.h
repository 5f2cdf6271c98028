// The client library's own connection object behind a connection handle,
// for a program that calls that library's C API beside the client calls, on
// the same connection (the benchmarks measure the bare API so). The C type
// is named by its tag, so this header needs no <mysql.h>: a caller that uses
// the object includes it, and takes the functions it calls from the library
// that made the object (dlsym on `library`), as a connection of the
// embedded server belongs to another library than a remote one.
#pragma once

#include "quellar/core/value.h"

struct st_mysql;

namespace quellar {

/// A connection object and the loaded library it belongs to.
struct NativeConnection {
  void* library = nullptr;    ///< the dynamic loader's handle of the library
  st_mysql* mysql = nullptr;  ///< the library's MYSQL object
};

/// Both null for handle 0, an unknown or closed handle, and a connection
/// that failed before it had a connection object. The object stays the
/// handle's: the caller does not close it, and frees every result it stores
/// on it before the next client call on the handle.
NativeConnection NativeConnectionOf(const Value& handle);

}  // namespace quellar

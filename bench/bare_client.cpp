/*
 * Resolves C API functions from the client library that a connection handle already uses, and runs
 * queries through them. BareClientOf has to come first, because store and use call through the
 * pointers it binds. Each failure prints a message and ends the process with status 1, so callers
 * get usable results without checking.
 */
#include "bench/bare_client.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

#include "quellar/client/client.h"

namespace quellar::bench {
namespace {

template <class Fn>
void Bind(void* library, const char* name, Fn& slot) {
  slot = reinterpret_cast<Fn>(dlsym(library, name));
  if (slot == nullptr) {
    std::fprintf(stderr, "the client library has no %s\n", name);
    std::exit(1);
  }
}

}  // namespace

// A statement without a result set, such as an INSERT, ends the process too. The caller frees the
// result.
MYSQL_RES* BareClient::store(const std::string& sql) const {
  MYSQL_RES* res = mysql_real_query(mysql, sql.data(), sql.size()) == 0 ? mysql_store_result(mysql) : nullptr;
  if (res == nullptr) {
    std::fprintf(stderr, "no result for %s\n", sql.c_str());
    std::exit(1);
  }
  return res;
}

// Rows are still arriving on the connection after this returns: fetch them to the end or free the
// result before the next query.
MYSQL_RES* BareClient::use(const std::string& sql) const {
  MYSQL_RES* res = mysql_real_query(mysql, sql.data(), sql.size()) == 0 ? mysql_use_result(mysql) : nullptr;
  if (res == nullptr) {
    std::fprintf(stderr, "no result for %s\n", sql.c_str());
    std::exit(1);
  }
  return res;
}

// The struct copies the connection's pointer and does not own it, so the handle has to stay open
// while the struct is in use.
BareClient BareClientOf(const Value& handle) {
  const NativeConnection native = NativeConnectionOf(handle);
  if (native.mysql == nullptr) {
    std::fprintf(stderr, "the handle has no connection: %s\n", MYSQLERROR(handle).text().c_str());
    std::exit(1);
  }
  BareClient c{};
  c.mysql = native.mysql;
  Bind(native.library, "mysql_real_query", c.mysql_real_query);
  Bind(native.library, "mysql_store_result", c.mysql_store_result);
  Bind(native.library, "mysql_use_result", c.mysql_use_result);
  Bind(native.library, "mysql_free_result", c.mysql_free_result);
  Bind(native.library, "mysql_num_fields", c.mysql_num_fields);
  Bind(native.library, "mysql_fetch_row", c.mysql_fetch_row);
  Bind(native.library, "mysql_fetch_lengths", c.mysql_fetch_lengths);
  Bind(native.library, "mysql_data_seek", c.mysql_data_seek);
  return c;
}

}  // namespace quellar::bench

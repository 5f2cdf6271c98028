// The C API of the client library behind a connection handle, resolved from
// that same loaded library, for the benchmarks' plain loops: what the client
// calls are measured against.
#pragma once

#include <mysql.h>

#include "quellar/core/value.h"

namespace quellar::bench {

struct BareClient {
  MYSQL* mysql;
  decltype(&::mysql_real_query) mysql_real_query;
  decltype(&::mysql_store_result) mysql_store_result;
  decltype(&::mysql_use_result) mysql_use_result;
  decltype(&::mysql_free_result) mysql_free_result;
  decltype(&::mysql_num_fields) mysql_num_fields;
  decltype(&::mysql_fetch_row) mysql_fetch_row;
  decltype(&::mysql_fetch_lengths) mysql_fetch_lengths;
  decltype(&::mysql_data_seek) mysql_data_seek;

  /// Runs `sql` and stores its result; ends the process when there is none.
  MYSQL_RES* store(const std::string& sql) const;
  /// Runs `sql` and reads its result as the rows arrive; likewise.
  MYSQL_RES* use(const std::string& sql) const;
};

/// The connection of `handle`; ends the process when it has none.
BareClient BareClientOf(const Value& handle);

}  // namespace quellar::bench

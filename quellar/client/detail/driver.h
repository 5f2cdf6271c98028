// The two client libraries behind the client calls, each loaded at run time
// into a table of function pointers. Internal to client/: it includes
// <mysql.h>.
#pragma once

#include <mysql.h>

#include <string>

namespace quellar::client::detail {

/// The client API of one loaded library. Both libraries export the same
/// names; loading them with RTLD_LOCAL, and linking neither, lets each one
/// bind its internal calls to itself, so both can serve one process.
struct Driver {
  void* library;  ///< the dynamic loader's handle, kept for the process's life
  decltype(&::mysql_init) mysql_init;
  decltype(&::mysql_real_connect) mysql_real_connect;
  decltype(&::mysql_close) mysql_close;
  decltype(&::mysql_options) mysql_options;
  decltype(&::mysql_server_init) mysql_server_init;
  decltype(&::mysql_server_end) mysql_server_end;
  decltype(&::mysql_select_db) mysql_select_db;
  decltype(&::mysql_real_query) mysql_real_query;
  decltype(&::mysql_field_count) mysql_field_count;
  decltype(&::mysql_affected_rows) mysql_affected_rows;
  decltype(&::mysql_info) mysql_info;
  decltype(&::mysql_more_results) mysql_more_results;
  decltype(&::mysql_next_result) mysql_next_result;
  decltype(&::mysql_store_result) mysql_store_result;
  decltype(&::mysql_use_result) mysql_use_result;
  decltype(&::mysql_free_result) mysql_free_result;
  decltype(&::mysql_num_rows) mysql_num_rows;
  decltype(&::mysql_num_fields) mysql_num_fields;
  decltype(&::mysql_fetch_field_direct) mysql_fetch_field_direct;
  decltype(&::mysql_fetch_row) mysql_fetch_row;
  decltype(&::mysql_fetch_lengths) mysql_fetch_lengths;
  decltype(&::mysql_data_seek) mysql_data_seek;
  decltype(&::mysql_row_seek) mysql_row_seek;
  decltype(&::mysql_row_tell) mysql_row_tell;
  decltype(&::mysql_errno) mysql_errno;
  decltype(&::mysql_error) mysql_error;
  decltype(&::mysql_sqlstate) mysql_sqlstate;
  decltype(&::mysql_ping) mysql_ping;
  decltype(&::mysql_get_ssl_cipher) mysql_get_ssl_cipher;
  decltype(&::mysql_commit) mysql_commit;
  decltype(&::mysql_rollback) mysql_rollback;
  decltype(&::mysql_list_dbs) mysql_list_dbs;
  decltype(&::mysql_list_tables) mysql_list_tables;
  decltype(&::mysql_list_fields) mysql_list_fields;
  decltype(&::mysql_escape_string) mysql_escape_string;
  decltype(&::mysql_real_escape_string) mysql_real_escape_string;
  decltype(&::mysql_character_set_name) mysql_character_set_name;
  decltype(&::mysql_set_local_infile_handler) mysql_set_local_infile_handler;
  decltype(&::mysql_warning_count) mysql_warning_count;
};

/// Connector/C ("libmariadb.so.3"), for connections to a server. Loaded on
/// first use and kept for the life of the process; null when it cannot be
/// loaded, with the reason in `error` when given.
const Driver* RemoteDriver(std::string* error = nullptr);

/// The embedded server library ("libmariadbd.so.19"), likewise.
const Driver* EmbeddedDriver(std::string* error = nullptr);

}  // namespace quellar::client::detail

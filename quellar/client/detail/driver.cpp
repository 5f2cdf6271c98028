// Loading of the client libraries into their function tables.
#include "quellar/client/detail/driver.h"

#include <dlfcn.h>

#include <optional>

namespace quellar::client::detail {
namespace {

struct Loaded {
  std::optional<Driver> driver;
  std::string error;
};

template <class Fn>
bool Bind(void* library, const char* name, Fn& slot, std::string& error) {
  slot = reinterpret_cast<Fn>(dlsym(library, name));
  if (slot == nullptr && error.empty()) error = std::string("missing symbol ") + name;
  return slot != nullptr;
}

Loaded Load(const char* file) {
  Loaded loaded;
  // RTLD_LOCAL keeps the library's mysql_* names out of the global scope, so
  // neither library's internal calls can bind to the other one.
  void* library = dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* why = dlerror();
    loaded.error = why != nullptr ? why : file;
    return loaded;
  }
  Driver d{};
  d.library = library;
  std::string& e = loaded.error;
  bool ok = true;
#define QUELLAR_BIND(name) ok = Bind(library, #name, d.name, e) && ok
  QUELLAR_BIND(mysql_init);
  QUELLAR_BIND(mysql_real_connect);
  QUELLAR_BIND(mysql_close);
  QUELLAR_BIND(mysql_options);
  QUELLAR_BIND(mysql_server_init);
  QUELLAR_BIND(mysql_server_end);
  QUELLAR_BIND(mysql_select_db);
  QUELLAR_BIND(mysql_real_query);
  QUELLAR_BIND(mysql_field_count);
  QUELLAR_BIND(mysql_affected_rows);
  QUELLAR_BIND(mysql_info);
  QUELLAR_BIND(mysql_more_results);
  QUELLAR_BIND(mysql_next_result);
  QUELLAR_BIND(mysql_store_result);
  QUELLAR_BIND(mysql_use_result);
  QUELLAR_BIND(mysql_free_result);
  QUELLAR_BIND(mysql_num_rows);
  QUELLAR_BIND(mysql_num_fields);
  QUELLAR_BIND(mysql_fetch_field_direct);
  QUELLAR_BIND(mysql_fetch_row);
  QUELLAR_BIND(mysql_fetch_lengths);
  QUELLAR_BIND(mysql_data_seek);
  QUELLAR_BIND(mysql_row_seek);
  QUELLAR_BIND(mysql_row_tell);
  QUELLAR_BIND(mysql_errno);
  QUELLAR_BIND(mysql_error);
  QUELLAR_BIND(mysql_sqlstate);
  QUELLAR_BIND(mysql_ping);
  QUELLAR_BIND(mysql_get_ssl_cipher);
  QUELLAR_BIND(mysql_commit);
  QUELLAR_BIND(mysql_rollback);
  QUELLAR_BIND(mysql_list_dbs);
  QUELLAR_BIND(mysql_list_tables);
  QUELLAR_BIND(mysql_list_fields);
  QUELLAR_BIND(mysql_escape_string);
  QUELLAR_BIND(mysql_real_escape_string);
  QUELLAR_BIND(mysql_character_set_name);
  QUELLAR_BIND(mysql_set_local_infile_handler);
  QUELLAR_BIND(mysql_warning_count);
#undef QUELLAR_BIND
  // The library stays loaded for the life of the process either way: its
  // results and connections may be released as late as the process's end.
  if (ok) loaded.driver = d;
  return loaded;
}

const Driver* Answer(const Loaded& loaded, std::string* error) {
  if (error != nullptr) *error = loaded.error;
  return loaded.driver ? &*loaded.driver : nullptr;
}

}  // namespace

const Driver* RemoteDriver(std::string* error) {
  static const Loaded loaded = [] {
    Loaded remote = Load("libmariadb.so.3");
    // The library initialises itself on the first mysql_init, but escaping
    // without a connection needs its default character set before that.
    if (remote.driver && remote.driver->mysql_server_init(0, nullptr, nullptr) != 0) {
      remote.driver.reset();
      remote.error = "libmariadb.so.3 failed to initialise";
    }
    return remote;
  }();
  return Answer(loaded, error);
}

const Driver* EmbeddedDriver(std::string* error) {
  static const Loaded loaded = Load("libmariadbd.so.19");
  return Answer(loaded, error);
}

}  // namespace quellar::client::detail

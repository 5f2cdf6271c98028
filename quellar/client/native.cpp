/*
 * Looks up the live connection behind a handle and lends out its raw pointers without giving up
 * ownership.
 */
#include "quellar/client/native.h"

#include "quellar/client/detail/handles.h"

namespace quellar {

NativeConnection NativeConnectionOf(const Value& handle) {
  const client::detail::Connection* connection = client::detail::FindLiveConnection(handle);
  if (connection == nullptr) return {};
  return {connection->driver->library, connection->mysql.get()};
}

}  // namespace quellar

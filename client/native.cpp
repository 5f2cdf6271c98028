/*
 * Resolves a connection handle to borrowed pointers, the driver's library and its raw connection
 * object, without handing over ownership.
 */
#include "client/native.h"

#include "client/detail/handles.h"

namespace quellar {
inline namespace client {

NativeConnection NativeConnectionOf(const Value& handle) {
  const detail::Connection* connection = detail::FindLiveConnection(handle);
  if (connection == nullptr) return {};
  return {connection->driver->library, connection->mysql.get()};
}

}  // namespace client
}  // namespace quellar

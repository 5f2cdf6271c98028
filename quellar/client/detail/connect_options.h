// The connection options (quellar/client/connect_options.h) set on a connection
// object before it connects. Internal to client/.
#pragma once

#include "quellar/client/connect_options.h"
#include "quellar/client/detail/driver.h"

namespace quellar::client::detail {

/// Sets the options on a connection object that has not connected yet.
void ApplyConnectOptions(const Driver& d, MYSQL* mysql, const ConnectOptions& options);

}  // namespace quellar::client::detail

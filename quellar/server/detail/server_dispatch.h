// Groups of server methods reachable by name, one per source file that adds
// operations to TQuellarSrv (schema, users, backup, row writes).
#pragma once

#include <functional>
#include <vector>

#include "quellar/core/object.h"
#include "quellar/server/server.h"

namespace quellar::server::detail {

using ServerMethodGroup = std::function<void(DispatchBuilder<TQuellarSrv>&)>;
std::vector<ServerMethodGroup>& ServerMethodGroups();

void AddSchemaMethods(DispatchBuilder<TQuellarSrv>& b);    // quellar/server/schema_dispatch.cpp
void AddUserMethods(DispatchBuilder<TQuellarSrv>& b);      // quellar/server/users_dispatch.cpp
void AddBackupMethods(DispatchBuilder<TQuellarSrv>& b);    // quellar/server/backup_dispatch.cpp
void AddRowWriteMethods(DispatchBuilder<TQuellarSrv>& b);  // quellar/server/row_writes_dispatch.cpp

}  // namespace quellar::server::detail

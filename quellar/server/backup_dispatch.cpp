// Backup and Restore of TQuellarSrv reachable by name. A stop flag passed by
// name is a copy the caller's callbacks cannot reach; it is read as given.
#include "quellar/server/detail/server_dispatch.h"

namespace quellar {

void server::detail::AddBackupMethods(DispatchBuilder<TQuellarSrv>& b) {
  b.member("nRestoreErrors", &TQuellarSrv::nRestoreErrors);
  b.method("Backup", &TQuellarSrv::Backup).method("Restore", &TQuellarSrv::Restore);
}

}  // namespace quellar

// The account and privilege operations of TQuellarSrv reachable by name.
#include "quellar/server/detail/server_dispatch.h"

namespace quellar {

void server::detail::AddUserMethods(DispatchBuilder<TQuellarSrv>& b) {
  b.method("AddUser", &TQuellarSrv::AddUser)
      .method("DropUser", &TQuellarSrv::DropUser)
      .method("RenameUser", &TQuellarSrv::RenameUser)
      .method("RevokePrivileges", &TQuellarSrv::RevokePrivileges)
      .method("GetPrivileges", &TQuellarSrv::GetPrivileges);
}

}  // namespace quellar

// The account and privilege operations of TQuellarSrv reachable by name.
#include "server/detail/server_dispatch.h"

namespace quellar {

// Registers each operation under the name by which it is called. A lambda picks the arguments by
// position, so their order here must follow the parameters of the TQuellarSrv method. Results are
// wrapped in a Value, except that of GetPrivileges, which is returned directly.
void AddUserMethods(DispatchBuilder<TQuellarSrv>& b) {
  b.method("AddUser",
           [](TQuellarSrv& s, Args& a) {
             return Value(s.AddUser(Arg(a, 0), Arg(a, 1), Arg(a, 2), Arg(a, 3), Arg(a, 4), Arg(a, 5), Arg(a, 6)));
           })
      .method("DropUser", [](TQuellarSrv& s, Args& a) { return Value(s.DropUser(Arg(a, 0))); })
      .method("RenameUser",
              [](TQuellarSrv& s, Args& a) { return Value(s.RenameUser(Arg(a, 0), Arg(a, 1), Arg(a, 2))); })
      .method(
          "RevokePrivileges",
          [](TQuellarSrv& s, Args& a) { return Value(s.RevokePrivileges(Arg(a, 0), Arg(a, 1), Arg(a, 2), Arg(a, 3))); })
      .method("GetPrivileges", [](TQuellarSrv& s, Args& a) { return s.GetPrivileges(Arg(a, 0)); });
}

}  // namespace quellar

// Backup and Restore of TQuellarSrv reachable by name. A stop flag passed by
// name is a copy the caller's callbacks cannot reach; it is read as given.
#include "server/detail/server_dispatch.h"

namespace quellar {

void AddBackupMethods(DispatchBuilder<TQuellarSrv>& b) {
  b.method("Backup",
           [](TQuellarSrv& s, Args& a) {
             Value* stop = a.size() > 7 ? &a[7] : nullptr;
             return Value(s.Backup(Arg(a, 0), Arg(a, 1), Arg(a, 2), Arg(a, 3), Arg(a, 4), Arg(a, 5), Arg(a, 6), stop));
           })
      .method("Restore", [](TQuellarSrv& s, Args& a) {
        Value* stop = a.size() > 1 ? &a[1] : nullptr;
        return Value(s.Restore(Arg(a, 0), stop));
      });
}

}  // namespace quellar

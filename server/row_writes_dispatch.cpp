// The row writes, statement builders and one-row questions of TQuellarSrv
// reachable by name.
#include "query/query.h"
#include "server/detail/server_dispatch.h"

namespace quellar {

void AddRowWriteMethods(DispatchBuilder<TQuellarSrv>& b) {
  b.method("Insert", [](TQuellarSrv& s, Args& a) { return Value(s.Insert(Arg(a, 0), Arg(a, 1), Arg(a, 2))); })
      .method("Update",
              [](TQuellarSrv& s, Args& a) { return Value(s.Update(Arg(a, 0), Arg(a, 1), Arg(a, 2), Arg(a, 3))); })
      .method("SelectTable",
              [](TQuellarSrv& s, Args& a) {
                return Value(s.SelectTable(Arg(a, 0), Arg(a, 1), Arg(a, 2), Arg(a, 3), Arg(a, 4), Arg(a, 5),
                                           Arg(a, 6), Arg(a, 7)));
              })
      .method("GetRowsFromTable", [](TQuellarSrv& s, Args& a) { return s.GetRowsFromTable(Arg(a, 0)); })
      .method("GetRowsFromQry", [](TQuellarSrv& s, Args& a) { return s.GetRowsFromQry(Arg(a, 0)); })
      .method("LastInsertID", [](TQuellarSrv& s, Args&) { return s.LastInsertID(); })
      .method("LastDownData", [](TQuellarSrv& s, Args& a) { return s.LastDownData(Arg(a, 0), Arg(a, 1), Arg(a, 2)); });
}

}  // namespace quellar

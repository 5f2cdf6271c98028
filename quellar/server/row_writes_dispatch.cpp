// The row writes, statement builders and one-row questions of TQuellarSrv
// reachable by name.
#include "quellar/query/query.h"
#include "quellar/server/detail/server_dispatch.h"

namespace quellar {

void server::detail::AddRowWriteMethods(DispatchBuilder<TQuellarSrv>& b) {
  b.method("Insert", &TQuellarSrv::Insert)
      .method("Update", &TQuellarSrv::Update)
      .method("SelectTable", &TQuellarSrv::SelectTable)
      .method("GetRowsFromTable", &TQuellarSrv::GetRowsFromTable)
      .method("GetRowsFromQry", &TQuellarSrv::GetRowsFromQry)
      .method("LastInsertID", &TQuellarSrv::LastInsertID)
      .method("LastDownData", &TQuellarSrv::LastDownData);
}

}  // namespace quellar

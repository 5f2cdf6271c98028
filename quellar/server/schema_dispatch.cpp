// The database, table and index operations of TQuellarSrv reachable by name.
#include "quellar/server/detail/server_dispatch.h"

namespace quellar {

// Registers the schema operations with the dispatch builder, pairing each name with the member
// function that a call by that name reaches.
void server::detail::AddSchemaMethods(DispatchBuilder<TQuellarSrv>& b) {
  // The strings are what callers by name use, so renaming a member function need not change its
  // string, while changing a string breaks those callers. A new schema operation needs its own
  // entry in this chain to be registered here.
  b.method("DBCreate", &TQuellarSrv::DBCreate)
      .method("DBExist", &TQuellarSrv::DBExist)
      .method("DeleteDB", &TQuellarSrv::DeleteDB)
      .method("ListDBs", &TQuellarSrv::ListDBs)
      .method("ListTables", &TQuellarSrv::ListTables)
      .method("TableExist", &TQuellarSrv::TableExist)
      .method("CreateTable", &TQuellarSrv::CreateTable)
      .method("CreateIndex", &TQuellarSrv::CreateIndex)
      .method("DeleteIndex", &TQuellarSrv::DeleteIndex)
      .method("DeleteTables", &TQuellarSrv::DeleteTables)
      .method("ChangeEngine", &TQuellarSrv::ChangeEngine)
      .method("ChangeEngineAll", &TQuellarSrv::ChangeEngineAll)
      .method("Compact", &TQuellarSrv::Compact)
      .method("TableStructure", &TQuellarSrv::TableStructure)
      .method("GetAutoIncrement", &TQuellarSrv::GetAutoIncrement)
      .method("IsAutoIncrement", &TQuellarSrv::IsAutoIncrement)
      .method("CreateInfo", &TQuellarSrv::CreateInfo);
}

}  // namespace quellar

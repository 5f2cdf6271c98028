// The database, table and index operations of TQuellarSrv reachable by name.
#include "server/detail/server_dispatch.h"

namespace quellar {

void AddSchemaMethods(DispatchBuilder<TQuellarSrv>& b) {
  b.method("DBCreate",
           [](TQuellarSrv& s, Args& a) { return Value(s.DBCreate(Arg(a, 0), Arg(a, 1), Arg(a, 2), Arg(a, 3))); })
      .method("DBExist", [](TQuellarSrv& s, Args& a) { return Value(s.DBExist(Arg(a, 0))); })
      .method("DeleteDB", [](TQuellarSrv& s, Args& a) { return Value(s.DeleteDB(Arg(a, 0), Arg(a, 1))); })
      .method("ListDBs", [](TQuellarSrv& s, Args& a) { return s.ListDBs(Arg(a, 0)); })
      .method("ListTables", [](TQuellarSrv& s, Args& a) { return s.ListTables(Arg(a, 0)); })
      .method("TableExist", [](TQuellarSrv& s, Args& a) { return Value(s.TableExist(Arg(a, 0))); })
      .method("CreateTable",
              [](TQuellarSrv& s, Args& a) {
                return Value(s.CreateTable(Arg(a, 0), Arg(a, 1), Arg(a, 2), Arg(a, 3), Arg(a, 4), Arg(a, 5), Arg(a, 6),
                                           Arg(a, 7)));
              })
      .method("CreateIndex",
              [](TQuellarSrv& s, Args& a) {
                return Value(s.CreateIndex(Arg(a, 0), Arg(a, 1), Arg(a, 2), Arg(a, 3), Arg(a, 4)));
              })
      .method("DeleteIndex",
              [](TQuellarSrv& s, Args& a) { return Value(s.DeleteIndex(Arg(a, 0), Arg(a, 1), Arg(a, 2))); })
      .method("DeleteTables", [](TQuellarSrv& s, Args& a) { return Value(s.DeleteTables(Arg(a, 0), Arg(a, 1))); })
      .method("ChangeEngine", [](TQuellarSrv& s, Args& a) { return Value(s.ChangeEngine(Arg(a, 0), Arg(a, 1))); })
      .method("ChangeEngineAll",
              [](TQuellarSrv& s, Args& a) {
                s.ChangeEngineAll(Arg(a, 0));
                return Value();
              })
      .method("Compact",
              [](TQuellarSrv& s, Args& a) {
                s.Compact(Arg(a, 0));
                return Value();
              })
      .method("TableStructure", [](TQuellarSrv& s, Args& a) { return s.TableStructure(Arg(a, 0)); })
      .method("GetAutoIncrement", [](TQuellarSrv& s, Args& a) { return s.GetAutoIncrement(Arg(a, 0)); })
      .method("IsAutoIncrement", [](TQuellarSrv& s, Args& a) { return Value(s.IsAutoIncrement(Arg(a, 0), Arg(a, 1))); })
      .method("CreateInfo", [](TQuellarSrv& s, Args& a) { return Value(s.CreateInfo(Arg(a, 0))); });
}

}  // namespace quellar

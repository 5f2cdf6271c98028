// The members and methods of TQuellarSrv reachable by name.
#include "server/detail/server_dispatch.h"

#include "query/query.h"
#include "server/server.h"

namespace quellar {
namespace {

Value Logical(bool b) { return Value(b); }

Dispatch BuildServerDispatch() {
  Dispatch d;
  DispatchBuilder<TQuellarSrv> b(d);
  d.addMember(
      "nQueryId", [](Object&) { return TQuellarSrv::nQueryId; },
      [](Object&, const Value& v) { TQuellarSrv::nQueryId = v; });
  b.member("bOnError", &TQuellarSrv::bOnError)
      .member("bOnBackUp", &TQuellarSrv::bOnBackUp)
      .member("bOnRestore", &TQuellarSrv::bOnRestore)
      .member("bOnMultiQry", &TQuellarSrv::bOnMultiQry)
      .member("bDebug", &TQuellarSrv::bDebug)
      .member("cDBName", &TQuellarSrv::cDBName)
      .member("cPassword", &TQuellarSrv::cPassword)
      .member("cHost", &TQuellarSrv::cHost)
      .member("cUser", &TQuellarSrv::cUser)
      .member("cBuild", &TQuellarSrv::cBuild)
      .member("hMysql", &TQuellarSrv::hMysql)
      .member("lReConnect", &TQuellarSrv::lReConnect)
      .member("Cargo", &TQuellarSrv::Cargo)
      .member("lError", &TQuellarSrv::lError)
      .member("nFlags", &TQuellarSrv::nFlags)
      .member("nInternalError", &TQuellarSrv::nInternalError)
      .member("nPort", &TQuellarSrv::nPort)
      .member("aQueries", &TQuellarSrv::aQueries);

  b.method("Connect",
           [](TQuellarSrv& s, Args& a) {
             return s.Connect(Arg(a, 0), Arg(a, 1), Arg(a, 2), Arg(a, 3), Arg(a, 4), Arg(a, 5));
           })
      .method("ReConnect", [](TQuellarSrv& s, Args&) { s.ReConnect(); return Value(); })
      .method("End", [](TQuellarSrv& s, Args&) { s.End(); return Value(); })
      .method("Ping", [](TQuellarSrv& s, Args&) { return Logical(s.Ping()); })
      .method("CheckError", [](TQuellarSrv& s, Args& a) { s.CheckError(Arg(a, 0), Arg(a, 1)); return Value(); })
      .method("ErrorNo", [](TQuellarSrv& s, Args&) { return Value(s.ErrorNo()); })
      .method("ErrorTxt", [](TQuellarSrv& s, Args&) { return Value(s.ErrorTxt()); })
      .method("SqlQuery", [](TQuellarSrv& s, Args& a) { return Logical(s.SqlQuery(Arg(a, 0).text())); })
      .method("Execute", [](TQuellarSrv& s, Args& a) { return Logical(s.Execute(Arg(a, 0).text())); })
      .method("MultiQuery",
              [](TQuellarSrv& s, Args& a) { return Logical(s.MultiQuery(Arg(a, 0), Arg(a, 1), Arg(a, 2))); })
      .method("GetQueryId", [](TQuellarSrv& s, Args&) { return Value(s.GetQueryId()); })
      .method("AddQuery", [](TQuellarSrv& s, Args& a) { s.AddQuery(Arg(a, 0)); return Value(); })
      .method("CloseQuery", [](TQuellarSrv& s, Args& a) { s.CloseQuery(Arg(a, 0)); return Value(); })
      .method("CloseAllQuery", [](TQuellarSrv& s, Args&) { s.CloseAllQuery(); return Value(); })
      .method("Query", [](TQuellarSrv& s, Args& a) { return Value(s.Query(Arg(a, 0).text())); })
      .method("BeginTransaction", [](TQuellarSrv& s, Args&) { return Logical(s.BeginTransaction()); })
      .method("CommitTransaction", [](TQuellarSrv& s, Args&) { return Logical(s.CommitTransaction()); })
      .method("RollBack", [](TQuellarSrv& s, Args&) { return Value(s.RollBack()); })
      .method("SelectDB", [](TQuellarSrv& s, Args& a) { return Logical(s.SelectDB(Arg(a, 0))); });

  for (const auto& add : ServerMethodGroups()) add(b);
  return d;
}

}  // namespace

std::vector<ServerMethodGroup>& ServerMethodGroups() {
  static std::vector<ServerMethodGroup> groups = {
      AddSchemaMethods,
      AddUserMethods,
      AddBackupMethods,
      AddRowWriteMethods,
  };
  return groups;
}

const Dispatch& TQuellarSrv::dispatchTable() const {
  static const Dispatch table = BuildServerDispatch();
  return table;
}

}  // namespace quellar

// The members and methods of TQuellarSrv reachable by name.
#include "quellar/server/detail/server_dispatch.h"

#include "quellar/query/query.h"
#include "quellar/server/server.h"

namespace quellar {
namespace {

void FillServerTable(DispatchBuilder<TQuellarSrv>& b) {
  b.member("nQueryId", &TQuellarSrv::nQueryId)
      .member("bOnError", &TQuellarSrv::bOnError)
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
      .member("aQueries", &TQuellarSrv::aQueries)
      .member("hOptions", &TQuellarSrv::hOptions);

  // SqlQuery is overloaded and records its caller's source line, so it is
  // named through a callable.
  b.method("Connect", &TQuellarSrv::Connect)
      .method("ReConnect", &TQuellarSrv::ReConnect)
      .method("End", &TQuellarSrv::End)
      .method("Ping", &TQuellarSrv::Ping)
      .method("CheckError", &TQuellarSrv::CheckError)
      .method("ErrorNo", &TQuellarSrv::ErrorNo)
      .method("ErrorTxt", &TQuellarSrv::ErrorTxt)
      .method("SqlQuery", [](TQuellarSrv& s, const std::string& statement) { return s.SqlQuery(statement); })
      .method("Execute", [](TQuellarSrv& s, const std::string& statement) { return s.Execute(statement); })
      .method("MultiQuery", &TQuellarSrv::MultiQuery)
      .method("GetQueryId", &TQuellarSrv::GetQueryId)
      .method("AddQuery", &TQuellarSrv::AddQuery)
      .method("CloseQuery", &TQuellarSrv::CloseQuery)
      .method("CloseAllQuery", &TQuellarSrv::CloseAllQuery)
      .method("Query", &TQuellarSrv::Query)
      .method("StreamQuery", &TQuellarSrv::StreamQuery)
      .method("BeginTransaction", &TQuellarSrv::BeginTransaction)
      .method("CommitTransaction", &TQuellarSrv::CommitTransaction)
      .method("RollBack", &TQuellarSrv::RollBack)
      .method("SelectDB", &TQuellarSrv::SelectDB);

  for (const auto& add : server::detail::ServerMethodGroups()) add(b);
}

}  // namespace

std::vector<server::detail::ServerMethodGroup>& server::detail::ServerMethodGroups() {
  static std::vector<ServerMethodGroup> groups = {
      AddSchemaMethods,
      AddUserMethods,
      AddBackupMethods,
      AddRowWriteMethods,
  };
  return groups;
}

const Dispatch& TQuellarSrv::dispatchTable() const { return DispatchTableOf<TQuellarSrv>(FillServerTable); }

}  // namespace quellar

// Making and ending a query object, and its road to the server object's
// error path.
#include "quellar/client/client.h"
#include "quellar/query/query.h"
#include "quellar/server/server.h"

namespace quellar {

std::shared_ptr<TQuellarQry> TQuellarQry::New(const std::string& statement,
                                              const std::shared_ptr<TQuellarSrv>& server) {
  return New(Value(statement), Value(server));
}

std::shared_ptr<TQuellarQry> TQuellarQry::New(const Value& statement, const Value& server, bool forwardOnly) {
  auto srv = server.as<TQuellarSrv>();
  if (!srv) return nullptr;
  std::shared_ptr<TQuellarQry> q(new TQuellarQry());
  q->oServer = srv;
  q->cQuery = statement.text();
  q->nQryId = srv->GetQueryId();
  srv->AddQuery(Value(q));
  q->nRecCount = q->nRecNo = q->nFCount = 0;
  q->aColumns = Value::NewArray();
  q->aTables = Value::NewArray();
  q->cWhere = q->cGroup = q->cHaving = q->cOrder = q->cLimit = "";
  q->aRow = Value::NewArray();
  q->aOldRow = Value::NewArray();
  q->lPagination = false;
  q->lForwardOnly = forwardOnly;
  q->hRow = Value::NewHash();
  q->hOldRow = Value::NewHash();
  q->lEof = q->lBof = true;
  q->lAppend = false;
  if (!statement.isNil()) q->LoadQuery();
  return q;
}

TQuellarQry::~TQuellarQry() {
  // Registered queries have their results freed by the server object; one
  // that left the registry and was loaded again owns its result alone.
  if (HoldsResult()) MYSQLFREERESULT(hResult);
}

void TQuellarQry::End() {
  auto keep = shared_from_this();  // the registry may hold the last reference
  // Without the server object (it is being destroyed) the result is left to
  // it: it frees the results of its registered queries itself.
  if (auto srv = oServer.lock()) srv->CloseQuery(Value(nQryId));
  oRow = Value();
}

void TQuellarQry::CheckError(const Value& code) {
  if (auto srv = oServer.lock()) srv->CheckError(code);
}

void TQuellarQry::RaiseInternal(int code) {
  if (auto srv = oServer.lock()) srv->RaiseInternal(code);
}

}  // namespace quellar

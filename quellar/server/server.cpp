// Creation, connection and ending of the server object.
#include "quellar/server/server.h"

#include "quellar/client/client.h"

namespace quellar {

std::shared_ptr<TQuellarSrv> TQuellarSrv::New(const Value& host, const Value& user, const Value& password,
                                              const Value& port, const Value& flags, const Value& dbName,
                                              const Value& onError, const Value& options) {
  std::shared_ptr<TQuellarSrv> srv(new TQuellarSrv());
  srv->cHost = host.text();
  srv->cUser = user.text();
  srv->cPassword = password.text();
  srv->nPort = port;
  srv->nFlags = flags;
  srv->lError = false;
  srv->bOnError = onError;
  srv->nInternalError = 0;
  srv->cDBName = dbName.text();
  srv->aQueries = Value::NewArray();
  srv->hOptions = options;
  // A first connection that fails is reported, never reopened: a server
  // that drops it during the handshake (2013) would otherwise be waited for
  // once more, and the failure reach nobody.
  srv->lReConnect = false;
  srv->hMysql = srv->Connect();
  srv->CheckError();
  srv->lReConnect = true;
  if (srv->lError) srv->End();
  return srv;
}

std::shared_ptr<TQuellarSrv> TQuellarSrv::Embedded(const Value& dbName, const Value& options, const Value& groups,
                                                   const Value& onError) {
  std::shared_ptr<TQuellarSrv> srv(new TQuellarSrv());
  srv->lError = false;
  srv->bOnError = onError;
  srv->cDBName = dbName.text();
  srv->hMysql = MYSQLEMBEDDED(dbName, options.isArray() ? options : Value::NewArray(),
                              groups.isArray() ? groups : Value::NewArray());
  srv->CheckError();
  if (srv->lError) srv->End();
  return srv;
}

TQuellarSrv::~TQuellarSrv() {
  // A server object dropped without End still releases its connection and
  // the results of the queries registered on it.
  End();
  CloseAllQuery();
}

Value TQuellarSrv::Connect(const Value& host, const Value& user, const Value& password, const Value& port,
                           const Value& flags, const Value& dbName) {
  return MYSQLCONNECT(host.isNil() ? Value(cHost) : host, user.isNil() ? Value(cUser) : user,
                      password.isNil() ? Value(cPassword) : password, port.isNil() ? nPort : port,
                      flags.isNil() ? nFlags : flags, dbName.isNil() ? Value(cDBName) : dbName, hOptions);
}

void TQuellarSrv::End() {
  if (hMysql.asInt() <= 0) return;
  MYSQLCLOSE(hMysql);
  hMysql = Value(0);
  inTransaction_ = false;
  CloseAllQuery();
}

bool TQuellarSrv::Ping() {
  if (MYSQLPING(hMysql).asInt() == 0) return true;
  // Asking again on a reopened connection changes nothing: the answer is
  // whether the server is reached now.
  if (LostConnection(ErrorNo()) && MayReconnect()) {
    ReConnect();
    if (MYSQLPING(hMysql).asInt() == 0) return true;
  }
  CheckError();
  return false;
}

}  // namespace quellar

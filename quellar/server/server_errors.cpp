// The error check of the server object and the default reporter.
#include <string>
#include <utility>

#include "quellar/client/client.h"
#include "quellar/core/error.h"
#include "quellar/server/server.h"

namespace quellar {

int TQuellarSrv::ErrorNo() {
  lError = false;
  return static_cast<int>(MYSQLGETERRNO(hMysql).asInt());
}

std::string TQuellarSrv::SqlState() {
  if (!lossText_.empty()) return lossSqlState_;
  return MYSQLSQLSTATE(hMysql).text();
}

std::string TQuellarSrv::ErrorTxt() {
  if (!lossText_.empty()) return lossText_;
  return !Connected() ? "" : masked_.mask(MYSQLERROR(hMysql).text());
}

bool TQuellarSrv::LostConnection(int number) {
  return Connected() && IsConnectionLost(number, MYSQLERROR(hMysql).text());
}

void TQuellarSrv::RaiseInternal(int code, const Value& extra) {
  // The connection may still hold the error of an earlier failed statement;
  // checking with 0 reports this code, not that stale client error again.
  nInternalError = code;
  lError = false;
  CheckError(Value(0), extra);
}

void TQuellarSrv::CheckError(const Value& errorNo, const Value& extra) {
  bool internal = false;
  int number = errorNo.isNil() ? ErrorNo() : static_cast<int>(errorNo.asInt());
  if (number == 0) {
    if (nInternalError > 0) {
      number = nInternalError;
      internal = true;
      lError = true;
      // Taken by this check: a later check without an error must not report it again.
      nInternalError = 0;
    }
  } else {
    lError = true;
  }
  if (!lError) return;

  // A dropped connection is reopened, except while a transaction of this
  // object is open (the server has rolled it back, and the statements after
  // it would autocommit) or while a reconnection is already running; the
  // loss is reported either way, with the dropped connection's message.
  if (!internal && LostConnection(number) && MayReconnect()) {
    struct LossReported {
      std::string& text;
      ~LossReported() { text.clear(); }
    } reported{lossText_};
    // Taken before the reconnection, whose reloads send statements of their own.
    std::string text = ErrorTxt(), sqlState = SqlState(), statement = lastShown_, operation = lastOperation_;
    ReConnect();
    lossText_ = std::move(text);
    lossSqlState_ = std::move(sqlState);
    lastShown_ = std::move(statement);
    lastOperation_ = std::move(operation);
    Report(number, internal, extra);
    return;
  }
  Report(number, internal, extra);
}

void TQuellarSrv::CheckResultError() { CheckError(Value(ErrorNo())); }

void TQuellarSrv::Report(int number, bool internal, const Value& extra) {
  ++reports_;
  lastReport_ = number;
  lastReportLost_ = !internal && IsConnectionLost(number, ErrorTxt());
  auto self = std::static_pointer_cast<TQuellarSrv>(shared_from_this());
  if (bOnError.isCallback()) {
    bOnError.call({Value(self), Value(number), Value(internal), extra});
  } else {
    QUELLAR_DEFERROR(self, number, internal, extra.text());
  }
}

void QUELLAR_DEFERROR(const std::shared_ptr<TQuellarSrv>& server, int number, bool internal, const std::string& extra) {
  if (internal) {
    RaiseError({.subsystem = "TQUELLAR", .subCode = number, .description = "Internal Error " + extra});
    return;
  }
  // A server error names the statement it answered and the call that sent it.
  RaiseError({.subsystem = "MYSQL",
              .subCode = number,
              .description = server->ErrorTxt() + " " + extra,
              .operation = server->LastOperation(),
              .sqlState = server->SqlState(),
              .statement = server->LastStatement()});
}

}  // namespace quellar

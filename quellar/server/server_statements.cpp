// Statements, multi-statement runs, transactions and database selection.
#include <optional>

#include "quellar/client/client.h"
#include "quellar/client/errors.h"
#include "quellar/core/error.h"
#include "quellar/core/text.h"
#include "quellar/server/server.h"
#include "quellar/server/transaction.h"

namespace quellar {

std::string OperationName(const std::source_location& where) {
  // "bool quellar::TQuellarSrv::Insert(const quellar::Value&, ...)" gives "Insert".
  std::string_view sig = where.function_name();
  size_t paren = sig.find('(');
  std::string_view head = sig.substr(0, paren);
  size_t start = head.find_last_of(": ");
  return std::string(start == std::string_view::npos ? head : head.substr(start + 1));
}

bool TQuellarSrv::SqlQuery(const std::string& statement, std::source_location where) {
  masked_ = MaskedStatement();
  return SendStatement(statement, statement, where) && FreeAllResults();
}

bool TQuellarSrv::SqlQuery(const MaskedStatement& statement, std::source_location where) {
  masked_ = statement;
  return SendStatement(statement.sent(), statement.shown(), where) && FreeAllResults();
}

bool TQuellarSrv::SqlQueryForResult(const std::string& statement, std::source_location where) {
  masked_ = MaskedStatement();
  return SendStatement(statement, statement, where);
}

bool TQuellarSrv::SqlQueryForRead(const std::string& statement, std::source_location where) {
  masked_ = MaskedStatement();
  return SendStatement(statement, statement, where, Resend::kAfterReconnect);
}

bool TQuellarSrv::FreeNextResults() {
  if (MYSQLFREENEXTRESULTS(hMysql).asInt() == 0) return true;
  CheckError();
  return false;
}

// Nobody reads what a statement sent through SqlQuery answers; left unread,
// a result (a SELECT's, a CALL's, each of a multi-statement text) would put
// the connection out of step, and every statement after it would fail.
bool TQuellarSrv::FreeAllResults() {
  Value result = MYSQLSTORERESULT(hMysql);
  if (result.asInt() != 0) {
    MYSQLFREERESULT(result);
  } else if (MYSQLGETERRNO(hMysql).asInt() != 0 || MYSQLFIELDCOUNT(hMysql).asInt() != 0) {
    CheckResultError();  // a result set was due and could not be read
    return false;
  }
  return FreeNextResults();
}

bool TQuellarSrv::SendStatement(const std::string& statement, const std::string& shown, std::source_location where,
                                Resend resend) {
  if (IsEmptyText(statement)) {
    RaiseInternal(kErrEmptyStatement);
    return false;
  }
  const auto send = [&] {
    lastShown_ = shown;
    lastOperation_ = OperationName(where);
    if (bDebug.isCallback())
      bDebug.call({Value(shown), Value(lastOperation_), Value(static_cast<long long>(where.line()))});
    return MYSQLQUERY(hMysql, Value(statement), Value(static_cast<long long>(statement.size()))).asInt() == 0;
  };
  if (send()) return true;
  // Sending a read twice cannot change data; any other statement may have
  // run before the connection dropped, and is reported instead.
  if (resend == Resend::kAfterReconnect && LostConnection(ErrorNo()) && MayReconnect()) {
    ReConnect();
    if (send()) return true;
  }
  CheckError();
  return false;
}

bool TQuellarSrv::Execute(const std::string& statement, std::source_location where) {
  return SqlQuery(statement, where);
}

bool TQuellarSrv::MultiQuery(const Value& statements, const Value& useTransaction, const Value& callback) {
  bool transaction = useTransaction.isLogical() ? useTransaction.logical() : true;
  bOnMultiQry = callback.isNil() ? bOnMultiQry : callback;
  auto list = statements.array();
  if (!list || list->items.empty()) {
    RaiseInternal(kErrEmptyMultiQuery);
    return false;
  }
  std::string last;
  // Inside a transaction the caller holds (a guard's, or BeginTransaction's)
  // the run is a savepoint of it: a BEGIN would commit the caller's work and
  // a COMMIT or ROLLBACK would end the transaction under the caller.
  std::optional<Transaction> nested;
  try {
    GuardedRegion guard;
    if (transaction && inTransaction_) {
      nested.emplace(*this);
    } else if (transaction) {
      BeginTransaction();
    }
    std::vector<Value> items = list->items;
    for (size_t i = 0; i < items.size(); ++i) {
      last = items[i].text();
      SqlQuery(last);
      if (bOnMultiQry.isCallback()) bOnMultiQry.call({Value(static_cast<long long>(i + 1))});
    }
    if (nested) {
      nested->Commit();
    } else if (transaction) {
      CommitTransaction();
    }
    return true;
  } catch (const Error& failure) {
    // A lost connection has nothing left to roll back (the server has done
    // it, the caller's transaction with it); one still dead is reopened now
    // that no transaction is open, where allowed.
    const ErrorRecord& why = failure.record();
    const bool stillLost = LostConnection(ErrorNo());
    const bool lost = stillLost || (why.subsystem == "MYSQL" && IsConnectionLost(why.subCode, why.description));
    if (lost || !nested) inTransaction_ = false;
    if (!lost && nested) {
      nested->RollBack();
    } else if (!lost) {
      MYSQLROLLBACK(hMysql);
    } else if (stillLost && MayReconnect()) {
      ReConnect();
    }
    // Reported as 9025 whatever the connection says now (it may have dropped).
    RaiseInternal(kErrMultiQueryFailed, Value(last));
    return false;
  }
}

bool TQuellarSrv::BeginTransaction() {
  bool ok = SqlQuery("BEGIN");
  inTransaction_ = ok;
  return ok;
}

bool TQuellarSrv::CommitTransaction() {
  // Checked while the transaction still counts as open, so that a connection
  // lost at the commit is reported, not silently reopened: the caller must
  // not take the lost work for committed.
  const bool committed = MYSQLCOMMIT(hMysql).asInt() == 0;
  if (!committed) CheckError();
  inTransaction_ = false;
  return committed;
}

int TQuellarSrv::RollBack() {
  inTransaction_ = false;
  return static_cast<int>(MYSQLROLLBACK(hMysql).asInt());
}

bool TQuellarSrv::SelectDB(const Value& dbName) {
  lError = false;
  if (dbName.empty()) {
    RaiseInternal(kErrSelectDbEmpty);
    return false;
  }
  Value result = MYSQLSELECTDB(hMysql, dbName);
  if (result.asInt() != 0) {
    cDBName = "";
    lError = true;
    // The select call answers only 1; the connection says why (no such
    // database, no right to it, a lost connection, which the check may
    // reopen), and the call's 1 stands only when it says nothing.
    const Value number = MYSQLGETERRNO(hMysql);
    CheckError(number.asInt() != 0 ? number : result);
    return false;
  }
  cDBName = dbName.text();
  lError = false;
  return true;
}

}  // namespace quellar

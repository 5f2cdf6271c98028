#include "quellar/server/transaction.h"

#include <algorithm>
#include <exception>

#include "quellar/core/error.h"

namespace quellar {

Transaction::Transaction(TQuellarSrv& server)
    : server_(server), serial_(++server.guardSerial_), exceptions_(std::uncaught_exceptions()) {
  // Guards left from a transaction that ended some other way (BeginTransaction's
  // own commit or rollback, a reconnection) hold nothing any more.
  if (!server_.inTransaction_) server_.guards_.clear();
  if (server_.inTransaction_) {
    savepoint_ = "`quellar_guard_" + std::to_string(serial_) + "`";
    active_ = server_.SqlQuery("SAVEPOINT " + savepoint_);
  } else {
    active_ = server_.BeginTransaction();
  }
  if (active_) server_.guards_.push_back(serial_);
}

Transaction::~Transaction() noexcept(false) {
  if (!active()) return;
  try {
    RollBack();
  } catch (const Error&) {
    // The handler has had the report; a second exception while one is
    // already leaving the scope would end the process.
    if (std::uncaught_exceptions() <= exceptions_) throw;
  }
}

bool Transaction::active() const {
  return active_ && server_.inTransaction_ &&
         std::find(server_.guards_.begin(), server_.guards_.end(), serial_) != server_.guards_.end();
}

void Transaction::Finish() {
  active_ = false;
  auto at = std::find(server_.guards_.begin(), server_.guards_.end(), serial_);
  server_.guards_.erase(at, server_.guards_.end());
}

bool Transaction::Commit() {
  if (!active()) {
    server_.RaiseInternal(kErrTransactionGuard, Value("Commit of a transaction that has ended"));
    return false;
  }
  if (server_.guards_.back() != serial_) {
    server_.RaiseInternal(kErrTransactionGuard, Value("Commit while a transaction nested in it is open"));
    return false;
  }
  Finish();
  if (!savepoint_.empty()) return server_.SqlQuery("RELEASE SAVEPOINT " + savepoint_);
  return server_.CommitTransaction();
}

void Transaction::RollBack() {
  if (!active()) return;
  Finish();
  if (savepoint_.empty()) {
    server_.RollBack();
  } else {
    server_.SqlQuery("ROLLBACK TO SAVEPOINT " + savepoint_);
  }
}

}  // namespace quellar

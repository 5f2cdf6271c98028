#include "server/transaction.h"

namespace quellar {
inline namespace server {

Transaction::Transaction(TQuellarSrv& server) : server_(server), active_(server.BeginTransaction()) {}

Transaction::~Transaction() {
  if (active_) server_.RollBack();
}

bool Transaction::Commit() {
  if (!active_) return false;
  active_ = false;
  // The commit call makes no error check of its own; a refused commit must
  // still reach the caller's error path.
  const bool committed = server_.CommitTransaction();
  if (!committed) server_.CheckError();
  return committed;
}

void Transaction::RollBack() {
  if (!active_) return;
  active_ = false;
  server_.RollBack();
}

}  // namespace server
}  // namespace quellar

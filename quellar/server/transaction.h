// A transaction as a C++ scope: begun when the guard is made, rolled back
// when the guard goes out of scope before Commit, so that no path out of a
// block (a return, an exception) leaves it open. A guard made while a
// transaction is open (another guard's, or BeginTransaction's) works on a
// savepoint inside it, since a BEGIN there would commit the open work.
#pragma once

#include <cstdint>
#include <string>

#include "quellar/server/server.h"

namespace quellar {

class Transaction {
 public:
  /// Sends BEGIN through the server object, or SAVEPOINT while a transaction
  /// is open on it; a refused statement is reported through its error path
  /// and leaves the guard inactive.
  explicit Transaction(TQuellarSrv& server);
  /// Rolls back (to the savepoint, for an inner guard) unless Commit or
  /// RollBack ended the guard or its transaction has ended. A failed
  /// rollback is reported; a handler that raises the report as an exception
  /// gets it here, unless the scope is already left by another exception.
  ~Transaction() noexcept(false);
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  /// True from a BEGIN or SAVEPOINT that ran until Commit or RollBack of
  /// this guard or of one it is nested in, or the end of its transaction.
  bool active() const;
  /// Commits (an inner guard: releases its savepoint, keeping its work for
  /// the transaction around it); true when the server did. A failed commit
  /// (a lost connection among the causes) is reported through the server
  /// object's error path. The guard is inactive afterwards. A Commit of a
  /// guard that is not active, or of one while a guard nested in it is
  /// still active, changes nothing and is reported (9036).
  bool Commit();
  /// Rolls back now (an inner guard: to its savepoint); the guard and the
  /// guards nested in it are inactive afterwards.
  void RollBack();

 private:
  // Takes the guard and those nested in it off the server object's list.
  void Finish();

  TQuellarSrv& server_;
  uint64_t serial_ = 0;    // this guard's number on its server object
  std::string savepoint_;  // the savepoint of an inner guard, "" for the outermost
  bool active_ = false;
  int exceptions_;  // the exceptions in flight when the guard was made
};

}  // namespace quellar

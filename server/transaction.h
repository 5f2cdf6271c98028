// A transaction as a C++ scope: begun when the guard is made, rolled back
// when the guard goes out of scope before Commit, so that no path out of a
// block (a return, an exception) leaves it open.
#pragma once

#include "server/server.h"

namespace quellar {
inline namespace server {

class Transaction {
 public:
  /// Sends BEGIN through the server object; a refused BEGIN is reported
  /// through its error path and leaves the guard inactive.
  explicit Transaction(TQuellarSrv& server);
  /// Rolls back unless Commit or RollBack ended the transaction.
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  /// True from a BEGIN that ran until Commit or RollBack.
  bool active() const { return active_; }
  /// Commits; true when the server did. A failed commit is reported through
  /// the server object's error path. The guard is inactive afterwards.
  bool Commit();
  /// Rolls back now; the guard is inactive afterwards.
  void RollBack();

 private:
  TQuellarSrv& server_;
  bool active_;
};

}  // namespace server
}  // namespace quellar

// Holding one table still while a backup reads its count, structure and
// pages, so that the dump holds the table as it was at one moment.
#pragma once

#include <string>

#include "quellar/server/server.h"

namespace quellar::server::detail {

/// What holds a table still during its backup.
enum class TableHold {
  kNone,      ///< no table of that name in the current database
  kSnapshot,  ///< a consistent-snapshot transaction (transactional engines)
  kReadLock,  ///< a read lock (other engines, views)
};

/// Starts the hold that suits the table's engine. Both kinds end the
/// connection's open transaction and release its table locks first, as every
/// START TRANSACTION and LOCK TABLES does; while a read lock is held, the
/// connection reaches no other table. A failed start is reported and holds
/// nothing.
TableHold HoldTable(TQuellarSrv& srv, const std::string& table);

/// Ends the hold: the snapshot is committed (it changed nothing), the lock released.
void ReleaseTable(TQuellarSrv& srv, TableHold hold);

}  // namespace quellar::server::detail

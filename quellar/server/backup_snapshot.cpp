// The engine of a table decides its hold: a transaction started WITH
// CONSISTENT SNAPSHOT reads every page from one snapshot (repeatable read is
// asked for that one transaction, since only that level keeps the snapshot
// across statements); an engine without transactions is read under a READ
// lock, which also keeps other connections' concurrent inserts out.
// The isolation level cannot be set inside a transaction, so an open one is
// committed first, as the START TRANSACTION after it would do anyway.
#include "quellar/server/detail/backup_snapshot.h"

#include "quellar/client/client.h"
#include "quellar/core/sql_text.h"
#include "quellar/query/query.h"

namespace quellar::server::detail {
namespace {

// "YES" for a transactional engine, "NO" or NULL for the others and for
// views; no row when the current database has no such table.
std::string TransactionSupport(TQuellarSrv& srv, const std::string& table, bool& found) {
  auto query = srv.Query(
      "SELECT e.TRANSACTIONS FROM information_schema.TABLES t LEFT JOIN information_schema.ENGINES e "
      "ON e.ENGINE = t.ENGINE WHERE t.TABLE_SCHEMA = DATABASE() AND t.TABLE_NAME = '" +
      MYSQLESCAPE(Value(table), srv.hMysql).text() + "'");
  RawRow row = RawRowAt(query->hResult, 0);
  found = static_cast<bool>(row);
  std::string support(row ? row[0].bytes() : std::string_view());
  query->End();
  return support;
}

}  // namespace

TableHold HoldTable(TQuellarSrv& srv, const std::string& table) {
  bool found = false;
  std::string support = TransactionSupport(srv, table, found);
  if (!found) return TableHold::kNone;
  if (support == "YES") {
    bool started = srv.SqlQuery("COMMIT") && srv.SqlQuery("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ") &&
                   srv.SqlQuery("START TRANSACTION WITH CONSISTENT SNAPSHOT");
    return started ? TableHold::kSnapshot : TableHold::kNone;
  }
  return srv.SqlQuery("LOCK TABLES " + QuotedName(table) + " READ") ? TableHold::kReadLock : TableHold::kNone;
}

void ReleaseTable(TQuellarSrv& srv, TableHold hold) {
  if (hold == TableHold::kSnapshot) srv.SqlQuery("COMMIT");
  if (hold == TableHold::kReadLock) srv.SqlQuery("UNLOCK TABLES");
}

}  // namespace quellar::server::detail

// The interruption of a streamed statement from a second connection. The
// second connection names the statement by its connection and its text, so
// that a connection routed to another server, or a statement that has ended
// meanwhile (the connection idle, or running no statement of ours), is
// never interrupted: only a statement still running is, and KILL QUERY of a
// connection that has gone idle leaves its next statement alone.
#include "quellar/server/detail/backup_interrupter.h"

#include <charconv>

#include "quellar/client/client.h"
#include "quellar/query/query.h"
#include "quellar/server/detail/backup_lines.h"

namespace quellar::server::detail {
namespace {

// The processlist holds a long statement cut short; its beginning names it
// well enough beside the connection's id.
constexpr size_t kComparedBytes = 1024;

// Runs a statement on the second connection; whether it ran and, for one
// with rows, whether it gave any.
bool GivesRows(const Value& connection, const std::string& statement) {
  if (MYSQLQUERY(connection, Value(statement), Value(static_cast<long long>(statement.size()))).asInt() != 0)
    return false;
  const Value result = MYSQLSTORERESULT(connection);
  const bool rows = result.asInt() != 0 && MYSQLNUMROWS(result).asInt() > 0;
  if (result.asInt() != 0) MYSQLFREERESULT(result);
  return rows;
}

}  // namespace

StreamInterrupter::StreamInterrupter(TQuellarSrv& srv) : srv_(srv) {
  auto query = srv.Query("SELECT CONNECTION_ID(), VERSION()");
  const RawRow row = RawRowAt(query->hResult, 0);
  if (row && row[1].bytes().find("-embedded") == std::string_view::npos) {
    const std::string_view digits = row[0].bytes();
    long long id = 0;
    if (std::from_chars(digits.data(), digits.data() + digits.size(), id).ec == std::errc()) connectionId_ = id;
  }
  query->End();
}

void StreamInterrupter::interrupt(const std::string& statement) const {
  if (connectionId_ == 0) return;
  const Value second = srv_.Connect();
  if (MYSQLGETERRNO(second).asInt() == 0) {
    const std::string id = std::to_string(connectionId_);
    const bool whole = statement.size() <= kComparedBytes;
    std::string check = "SELECT 1 FROM information_schema.PROCESSLIST WHERE ID = " + id + " AND " +
                        (whole ? "INFO_BINARY" : "LEFT(INFO_BINARY, " + std::to_string(kComparedBytes) + ")") + " = X'";
    AppendHex(check, std::string_view(statement).substr(0, kComparedBytes));
    check += "'";
    if (GivesRows(second, check)) GivesRows(second, "KILL QUERY " + id);
  }
  if (second.asInt() != 0) MYSQLCLOSE(second);
}

}  // namespace quellar::server::detail

// Reading the session settings a dump changes, and the statement that sets
// them back. The values are quoted so that they read the same under any SQL
// mode: doubled quotes, and hexadecimal for anything else that escaping
// would touch; numbers (foreign_key_checks) stay numbers.
#include "quellar/server/detail/backup_session.h"

#include "quellar/client/client.h"
#include "quellar/query/query.h"
#include "quellar/server/detail/backup_lines.h"

namespace quellar::server::detail {
namespace {

// The session variables the settings line sets, in the order read; the
// collation stands for the connection's character set, which it sets too.
constexpr const char* kNames[] = {"sql_mode",  "character_set_client", "collation_connection", "character_set_results",
                                  "time_zone", "foreign_key_checks"};

std::string Literal(const RawCell& cell) {
  if (cell.isNull()) return "NULL";
  std::string_view bytes = cell.bytes();
  if (!bytes.empty() && bytes.find_first_not_of("0123456789") == std::string_view::npos) return std::string(bytes);
  bool plain = true;
  for (unsigned char c : bytes)
    if (c < 0x20 || c == '\\' || c == '"' || c == 0x7f) plain = false;
  if (!plain) {
    std::string hex = "X'";
    AppendHex(hex, bytes);
    return hex + "'";
  }
  std::string quoted = "'";
  for (char c : bytes) {
    if (c == '\'') quoted += '\'';
    quoted += c;
  }
  return quoted + "'";
}

}  // namespace

std::string SessionNow(TQuellarSrv& srv) {
  std::string select = "SELECT ";
  for (const char* name : kNames) select += std::string(select.size() > 7 ? ", " : "") + "@@SESSION." + name;
  auto query = srv.Query(select);
  RawRow row = RawRowAt(query->hResult, 0);
  std::string statement;
  if (row) {
    statement = "SET SESSION ";
    for (size_t i = 0; i < std::size(kNames); ++i)
      statement += std::string(i ? ", " : "") + kNames[i] + " = " + Literal(row[i]);
  }
  query->End();
  return statement;
}

void PutSessionBack(TQuellarSrv& srv, const std::string& statement) {
  if (!statement.empty()) srv.SqlQuery(statement);
}

}  // namespace quellar::server::detail

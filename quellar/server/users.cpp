// Accounts and privileges: grant (creating the database on request), drop,
// rename, revoke, and the privilege names the server knows.
#include "quellar/client/client.h"
#include "quellar/client/sql_literal.h"
#include "quellar/core/sql_text.h"
#include "quellar/core/text.h"
#include "quellar/query/query.h"
#include "quellar/server/detail/one_session.h"
#include "quellar/server/masked_statement.h"
#include "quellar/server/server.h"

namespace quellar {
namespace {

std::string TextOr(const Value& v, const std::string& fallback) { return v.isNil() ? fallback : v.text(); }

std::string Escaped(const std::string& s, const Value& connection) { return MYSQLESCAPE(Value(s), connection).text(); }
// An account part as a literal, escaped for the connection.
std::string Quoted(const std::string& s, const Value& connection) { return "'" + Escaped(s, connection) + "'"; }

std::string PrivilegeText(const Value& privileges) {
  if (privileges.isNil()) return "ALL PRIVILEGES";
  return privileges.isArray() ? SQLSTRINGFROMARRAY(privileges) : privileges.text();
}

// Kinds of GetPrivileges by the server's context text of a privilege.
bool PrivilegeOfKind(int64_t kind, const std::string& context) {
  switch (kind) {
    case 1:
      return Contains(context, "ADMIN");
    case 2:
      return !Contains(context, "SERVER");
    case 3:
      return Contains(context, "TABLE");
    case 4:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool TQuellarSrv::AddUser(const Value& host, const Value& user, const Value& password, const Value& database,
                          const Value& createDatabase, const Value& privileges, const Value& withText) {
  std::string account = AllTrim(user.text());
  std::string from = AllTrim(TextOr(host, cHost));
  std::string secret = AllTrim(password.text());
  std::string target = AllTrim(TextOr(database, "*"));
  if (from.empty() || account.empty() || target.empty()) return false;
  if (createDatabase.logical()) {
    // A database that cannot be asked for or made gets no grant: the failure
    // is the one report, and a lost connection is not reopened to go on.
    server::detail::OneSession session(*this);
    const bool exists = DBExist(Value(target));
    const bool ready = !session.failed() && (exists || DBCreate(Value(target)));
    session.end();
    if (!ready) return false;
  }

  std::string grant = "GRANT " + PrivilegeText(privileges) + " ON " + target + ".* TO " + Quoted(account, hMysql) +
                      "@" + Quoted(from, hMysql);
  std::string with = IsEmptyText(withText.text()) ? "" : " WITH " + withText.text();
  if (secret.empty()) return SqlQuery(grant + with);
  // The password reaches the server only: traces and reports see it masked.
  return SqlQuery(MaskedStatement(grant + " IDENTIFIED BY '", Escaped(secret, hMysql), "'" + with));
}

bool TQuellarSrv::DropUser(const Value& account) { return SqlQuery("DROP USER " + account.text()); }

bool TQuellarSrv::RenameUser(const Value& oldUser, const Value& host, const Value& newUser) {
  // Account names are case-sensitive on the server: they keep their case.
  auto quoted = [this](const Value& v) { return CLIPVALUE2SQL(MYSQLESCAPE(v, hMysql)); };
  std::string at = "@" + quoted(host);
  return SqlQuery("RENAME USER " + quoted(oldUser) + at + " TO " + quoted(newUser) + at);
}

bool TQuellarSrv::RevokePrivileges(const Value& host, const Value& user, const Value& database,
                                   const Value& privileges) {
  std::string account = AllTrim(user.text());
  std::string from = AllTrim(TextOr(host, cHost));
  if (from.empty() || account.empty()) return false;
  return SqlQuery("REVOKE " + PrivilegeText(privileges) + " ON " + TextOr(database, "*") + ".* FROM " +
                  Quoted(account, hMysql) + "@" + Quoted(from, hMysql));
}

Value TQuellarSrv::GetPrivileges(const Value& kind) {
  int64_t wanted = kind.isNil() ? 2 : kind.asInt();
  Value names = Value::NewArray();
  auto query = Query("SHOW PRIVILEGES");
  for (int64_t row = 1; row <= query->LastRec(); ++row) {
    query->GoTo(Value(static_cast<long long>(row)));
    if (PrivilegeOfKind(wanted, Upper(query->FieldGet(Value("context")).text())))
      names.push(Value(Upper(query->FieldGet(Value(1)).text())));
  }
  query->End();
  return names;
}

}  // namespace quellar

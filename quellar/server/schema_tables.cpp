// Tables of the current database: listing, existence, dropping, storage
// engine and optimisation.
#include "quellar/client/client.h"
#include "quellar/core/settings.h"
#include "quellar/core/sql_text.h"
#include "quellar/core/text.h"
#include "quellar/server/detail/one_session.h"
#include "quellar/server/server.h"

namespace quellar {

Value TQuellarSrv::ListTables(const Value& pattern) {
  Value names = MYSQLLISTTBLS(hMysql, pattern);
  CheckError();
  return names;
}

bool TQuellarSrv::TableExist(const Value& table) {
  if (IsEmptyText(table.text())) return false;
  return ListTables(Value(Q_LOWERCASE(table.text()))).size() > 0;
}

bool TQuellarSrv::DeleteTables(const Value& tables, const Value& ifExists) {
  std::string statement = "DROP TABLE ";
  if (ifExists.logical()) statement += " IF EXISTS ";
  statement += tables.isArray() ? SQLSTRINGFROMARRAY(tables) : Q_LOWERCASE(tables.text());
  return SqlQuery(statement);
}

bool TQuellarSrv::ChangeEngine(const Value& table, const Value& engine) {
  return SqlQuery("ALTER TABLE " + Q_LOWERCASE(table.text()) + " ENGINE = " + Q_LOWERCASE(engine.text()));
}

// A table the server refuses is reported and the run goes on with the next;
// a lost connection ends the run with its one report, the tables before it
// done and those after it untouched, instead of going on in a reopened
// session.
void TQuellarSrv::ChangeEngineAll(const Value& engine) {
  std::string target = " ENGINE = " + Q_LOWERCASE(engine.text());
  server::detail::OneSession session(*this);
  Value names = ListTables();
  for (size_t i = 1; i <= names.size() && !session.lost(); ++i) SqlQuery("ALTER TABLE " + names.at(i).text() + target);
  session.end();
}

void TQuellarSrv::Compact(const Value& table) {
  std::string name = Lower(table.text());
  server::detail::OneSession session(*this);
  Value names = IsEmptyText(name) ? ListTables() : Value::NewArray({Value(name)});
  // OPTIMIZE answers with a report, which SqlQuery reads and frees.
  for (size_t i = 1; i <= names.size() && !session.lost(); ++i) SqlQuery("OPTIMIZE TABLE " + names.at(i).text());
  session.end();
}

}  // namespace quellar

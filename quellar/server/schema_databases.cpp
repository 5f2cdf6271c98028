// Databases: creation, existence, dropping and listing.
#include "quellar/client/client.h"
#include "quellar/core/settings.h"
#include "quellar/core/text.h"
#include "quellar/server/server.h"

namespace quellar {

// Builds the CREATE and DROP DATABASE statements for SqlQuery, and answers existence through the
// same listing call that ListDBs offers callers. DBExist counts what ListDBs returns for the name
// used as a pattern.
bool TQuellarSrv::DBCreate(const Value& dbName, const Value& ifNotExists, const Value& charset,
                           const Value& collation) {
  std::string statement = "CREATE DATABASE";
  if (!ifNotExists.isLogical() || ifNotExists.logical()) statement += " IF NOT EXISTS";
  statement += " " + Q_LOWERCASE(dbName.text());
  if (!IsEmptyText(charset.text())) statement += " CHARACTER SET " + charset.text();
  if (!IsEmptyText(collation.text())) statement += " COLLATE  " + collation.text();
  return SqlQuery(statement);
}

bool TQuellarSrv::DBExist(const Value& dbName) {
  // A blank name is answered here, without asking the server.
  if (IsEmptyText(dbName.text())) return false;
  return ListDBs(Value(Q_LOWERCASE(dbName.text()))).size() > 0;
}

bool TQuellarSrv::DeleteDB(const Value& dbName, const Value& ifExists) {
  std::string statement = "DROP DATABASE ";
  if (ifExists.logical()) statement += " IF EXISTS ";
  return SqlQuery(statement + Q_LOWERCASE(dbName.text()));
}

Value TQuellarSrv::ListDBs(const Value& pattern) {
  Value names = MYSQLLISTDBS(hMysql, pattern);
  // The listing does not pass through SqlQuery, so its failure is reported here, before the names
  // are returned.
  CheckError();
  return names;
}

}  // namespace quellar

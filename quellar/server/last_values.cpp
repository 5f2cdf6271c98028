// The last id generated on the connection and the greatest value of a column,
// each read from a one-row query.
#include "quellar/core/settings.h"
#include "quellar/core/text.h"
#include "quellar/query/query.h"
#include "quellar/server/server.h"

namespace quellar {

Value TQuellarSrv::LastInsertID() {
  auto query = Query("SELECT LAST_INSERT_ID() AS last");
  // Without a row the statement failed and has been reported.
  Value id = query->LastRec() > 0 ? query->FieldGet(Value("last")) : Value();
  query->End();
  return id;
}

Value TQuellarSrv::LastDownData(const Value& table, const Value& field, const Value& defaultValue) {
  Value result = defaultValue;
  if (IsEmptyText(table.text()) || IsEmptyText(field.text())) return result;
  auto query = Query("SELECT " + Q_LOWERCASE(field.text()) + " FROM " + Q_LOWERCASE(table.text()) + " ORDER BY " +
                     field.text() + " DESC LIMIT 1");
  if (query->LastRec() > 0) result = query->FieldGet(Value(1));
  query->End();
  return result;
}

}  // namespace quellar

// What the server knows of a table: its column descriptors, its
// auto-increment column and next value, and its creation statement.
#include "quellar/client/client.h"
#include "quellar/core/settings.h"
#include "quellar/core/text.h"
#include "quellar/query/query.h"
#include "quellar/server/server.h"

namespace quellar {
namespace {

// The auto-increment bit of a field descriptor's flags.
constexpr int kAutoIncrementFlag = 512;

}  // namespace

Value TQuellarSrv::TableStructure(const Value& table) {
  Value fields = MYSQLLISTFIELDS(hMysql, table, Value());
  if (fields.asInt() == 0) {
    CheckError();
    return Value::NewArray();
  }
  Value structure = MYSQLRESULTSTRUCTURE(fields, Value(Q_SETCASESENSITIVE()), Value(Q_LOGICALVALUE()));
  MYSQLFREERESULT(fields);
  if (structure.size() == 0) CheckError();
  return structure;
}

bool TQuellarSrv::IsAutoIncrement(const Value& column, const Value& table) {
  Value fields = MYSQLLISTFIELDS(hMysql, Value(Q_LOWERCASE(table.text())), Value(Q_LOWERCASE(column.text())));
  if (fields.asInt() == 0) {
    CheckError();
    return false;
  }
  Value structure = MYSQLRESULTSTRUCTURE(fields, Value(Q_SETCASESENSITIVE()), Value(Q_LOGICALVALUE()));
  MYSQLFREERESULT(fields);
  if (structure.size() == 0) return false;
  return MYAND(structure.at(1).at(7), Value(kAutoIncrementFlag)).asInt() != 0;
}

Value TQuellarSrv::GetAutoIncrement(const Value& table) {
  if (IsEmptyText(table.text())) return Value(0);
  if (cDBName.empty()) {
    RaiseInternal(kErrNoDatabase);
    return Value(0);
  }
  // One read of the catalogue by its full name: the connection stays in its
  // database, and a lost connection meets one statement that only reads.
  auto query = Query("SELECT auto_increment FROM information_schema.tables WHERE table_schema = '" +
                     MYSQLESCAPE(Value(cDBName), hMysql).text() + "' AND table_name = '" +
                     MYSQLESCAPE(table, hMysql).text() + "'");
  Value next = query->LastRec() > 0 ? query->FieldGet(Value(1)) : Value(0);
  query->End();
  return next;
}

std::string TQuellarSrv::CreateInfo(const Value& table) {
  auto query = Query("SHOW CREATE TABLE " + Q_LOWERCASE(table.text()));
  std::string info = query->LastRec() > 0 ? query->FieldGet(Value(2)).text() : "";
  query->End();
  return Replace(Replace(AllTrim(info), "\n", ""), "`", "");
}

}  // namespace quellar

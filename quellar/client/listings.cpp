// Database, table and column listings.
#include "quellar/client/listings.h"

#include "quellar/client/detail/args.h"
#include "quellar/client/detail/handles.h"

namespace quellar {

using namespace client::detail;

namespace {

using ListCall = MYSQL_RES* (*)(MYSQL*, const char*);

// The first cell of every row, up to its first zero byte, in row order.
Value Names(const Value& h, const Value& pattern, ListCall Driver::*call) {
  Value names = Value::NewArray();
  const Connection* c = FindLiveConnection(h);
  if (c == nullptr) return names;
  MYSQL_RES* res = (c->driver->*call)(c->mysql.get(), TextOrNull(pattern));
  if (res == nullptr) return names;
  Result list(*c->driver, res);
  while (const RawRow row = list.fetch()) names.push(Value(row[0].data != nullptr ? row[0].data : ""));
  return names;
}

}  // namespace

Value MYSQLLISTDBS(const Value& h, const Value& pattern) { return Names(h, pattern, &Driver::mysql_list_dbs); }

Value MYSQLLISTTBLS(const Value& h, const Value& pattern) { return Names(h, pattern, &Driver::mysql_list_tables); }

Value MYSQLLISTFIELDS(const Value& h, const Value& table, const Value& pattern) {
  const Connection* c = FindLiveConnection(h);
  if (c == nullptr) return Value(0);
  // The library copies the table name without looking for a null pointer.
  const char* name = table.isText() ? table.text().c_str() : "";
  MYSQL_RES* res = c->driver->mysql_list_fields(c->mysql.get(), name, TextOrNull(pattern));
  if (res == nullptr) return Value(0);
  return AddResult(std::make_unique<Result>(*c->driver, res));
}

}  // namespace quellar

// Statements, transactions and storing results.
#include "quellar/client/statements.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string_view>

#include "quellar/client/detail/args.h"
#include "quellar/client/detail/handles.h"
#include "quellar/client/errors.h"

namespace quellar {

using namespace client::detail;

Value MYSQLSELECTDB(const Value& h, const Value& db) {
  const Connection* c = FindLiveConnection(h);
  if (c == nullptr) return Value(static_cast<unsigned>(kClientNoConnection));
  // Both libraries answer 1 or -1; like MYSQLQUERY, a failure is 1.
  return Value(c->driver->mysql_select_db(c->mysql.get(), TextOrNull(db)) != 0 ? 1 : 0);
}

Value MYSQLQUERY(const Value& h, const Value& stmt, const Value& len) {
  const Connection* c = FindLiveConnection(h);
  if (c == nullptr) return Value(static_cast<unsigned>(kClientNoConnection));
  // Never more bytes than the text holds: a longer length would send what
  // lies beyond it.
  const int32_t asked = Int32(len);
  const unsigned long length = std::min<unsigned long>(asked < 0 ? 0 : asked, stmt.text().size());
  // The library reads a length of 0 as "up to the first zero byte", so no
  // bytes are sent as an empty text.
  const char* text = length > 0 ? stmt.text().c_str() : "";
  // The library answers -1 when the connection is gone; callers take only a
  // result above 0 for failure.
  return Value(c->driver->mysql_real_query(c->mysql.get(), text, length) != 0 ? 1 : 0);
}

Value MYSQLSTORERESULT(const Value& h) {
  const Connection* c = FindLiveConnection(h);
  if (c == nullptr) return Value(0);
  MYSQL_RES* res = c->driver->mysql_store_result(c->mysql.get());
  if (res == nullptr) return Value(0);
  return AddResult(std::make_unique<Result>(*c->driver, res));
}

Value MYSQLUSERESULT(const Value& h) {
  const Connection* c = FindLiveConnection(h);
  if (c == nullptr) return Value(0);
  MYSQL_RES* res = c->driver->mysql_use_result(c->mysql.get());
  if (res == nullptr) return Value(0);
  return AddResult(std::make_unique<Result>(*c->driver, res, c->mysql.get()));
}

Value MYSQLFIELDCOUNT(const Value& h) {
  const Connection* c = FindLiveConnection(h);
  if (c == nullptr) return Value(0);
  return Value(c->driver->mysql_field_count(c->mysql.get()));
}

Value MYSQLMATCHEDROWS(const Value& h) {
  const Connection* c = FindLiveConnection(h);
  if (c == nullptr) return Value(0);
  // The affected rows of an UPDATE are the rows it changed; the rows it
  // found are only in the statement's information text, whose first number
  // they are ("Rows matched: 1  Changed: 0  Warnings: 0", in the language
  // of the session's messages).
  if (const char* info = c->driver->mysql_info(c->mysql.get())) {
    const std::string_view text(info);
    const size_t first = text.find_first_of("0123456789");
    uint64_t matched = 0;
    if (first != std::string_view::npos) {
      std::from_chars(text.data() + first, text.data() + text.size(), matched);
      return Value(static_cast<long long>(matched));
    }
  }
  const my_ulonglong affected = c->driver->mysql_affected_rows(c->mysql.get());
  // (my_ulonglong)-1 stands for an error or a statement that returned rows.
  return Value(static_cast<long long>(affected == static_cast<my_ulonglong>(-1) ? 0 : affected));
}

Value MYSQLFREENEXTRESULTS(const Value& h) {
  const Connection* c = FindLiveConnection(h);
  if (c == nullptr) return Value(0);
  MYSQL* mysql = c->mysql.get();
  while (c->driver->mysql_more_results(mysql)) {
    if (c->driver->mysql_next_result(mysql) > 0) return Value(1);
    MYSQL_RES* res = c->driver->mysql_store_result(mysql);
    if (res != nullptr)
      c->driver->mysql_free_result(res);
    else if (c->driver->mysql_field_count(mysql) != 0)
      return Value(1);  // a result set was due and could not be read
  }
  return Value(0);
}

Value MYSQLCOMMIT(const Value& h) {
  const Connection* c = FindLiveConnection(h);
  if (c == nullptr) return Value(1);
  return Value(c->driver->mysql_commit(c->mysql.get()) != 0 ? 1 : 0);
}

Value MYSQLROLLBACK(const Value& h) {
  const Connection* c = FindLiveConnection(h);
  if (c == nullptr) return Value(1);
  return Value(c->driver->mysql_rollback(c->mysql.get()) != 0 ? 1 : 0);
}

}  // namespace quellar

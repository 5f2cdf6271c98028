// The handle table: connection and result handles are numbers that key it,
// never addresses, so a stale, freed or invented number is simply not found
// and the call answers as for handle 0. Internal to client/.
#pragma once

#include <mysql.h>

#include <cstdint>
#include <memory>
#include <string>

#include "quellar/client/detail/driver.h"
#include "quellar/client/detail/result.h"
#include "quellar/core/value.h"

namespace quellar::client::detail {

struct MysqlCloser {
  const Driver* driver;
  void operator()(MYSQL* mysql) const { driver->mysql_close(mysql); }
};
using MysqlPtr = std::unique_ptr<MYSQL, MysqlCloser>;

/// What a connection handle stands for: a connection object of one library,
/// or, when none could be made (a library that cannot be loaded, an embedded
/// start that failed), only the error that the error calls report.
struct Connection {
  const Driver* driver = nullptr;
  MysqlPtr mysql{nullptr, MysqlCloser{nullptr}};
  unsigned errorNumber = 0;
  std::string errorText;
};

/// A connection object of `driver`, owned from here on.
std::unique_ptr<Connection> OwnConnection(const Driver& driver, MYSQL* mysql);
/// A connection that failed before a connection object existed.
std::unique_ptr<Connection> FailedConnection(unsigned errorNumber, std::string errorText);

/// Handles are positive and never reused within the process; connections
/// and results draw from one counter, so one kind's handle is never taken
/// for the other's.
Value AddConnection(std::unique_ptr<Connection> connection);
/// Null for 0, for a closed or unknown handle, and for values that are no number.
Connection* FindConnection(const Value& handle);
/// Removes the entry, and frees the streamed result that reads from it; the
/// caller's pointer releases the connection.
std::unique_ptr<Connection> TakeConnection(const Value& handle);

/// As FindConnection, but only a connection that has a connection object
/// (not one that failed before it had one): the one to send calls through.
inline Connection* FindLiveConnection(const Value& handle) {
  Connection* connection = FindConnection(handle);
  return connection != nullptr && connection->mysql != nullptr ? connection : nullptr;
}

Value AddResult(std::unique_ptr<Result> result);
Result* FindResult(const Value& handle);
std::unique_ptr<Result> TakeResult(const Value& handle);

/// Releases every result and connection that belongs to `driver` (the
/// embedded server's, before that server ends).
void ReleaseAll(const Driver& driver);

}  // namespace quellar::client::detail

// Remote connections and the error state of every connection handle.
#include "quellar/client/connect.h"

#include "quellar/client/detail/args.h"
#include "quellar/client/detail/connect_options.h"
#include "quellar/client/detail/driver.h"
#include "quellar/client/detail/handles.h"

namespace quellar {

using namespace client::detail;

namespace {

constexpr unsigned kDefaultPort = 3306;

}  // namespace

Value MYSQLCONNECT(const Value& host, const Value& user, const Value& psw, const Value& port, const Value& flags,
                   const Value& db, const Value& options) {
  ConnectOptions chosen;
  std::string bad;
  // Options are read before the library is loaded, so a bad option is reported even where no
  // library can be found.
  if (!ReadConnectOptions(options, chosen, bad)) {
    return AddConnection(FailedConnection(kClientBadOption, ClientErrorText(kClientBadOption) + bad));
  }
  std::string why;
  const Driver* d = RemoteDriver(&why);
  if (d == nullptr) {
    return AddConnection(FailedConnection(kClientLibraryUnavailable, ClientErrorText(kClientLibraryUnavailable) + why));
  }
  MYSQL* mysql = d->mysql_init(nullptr);
  if (mysql == nullptr) return Value(0);
  // Registered before connecting, so that the handle owns the object however the attempt ends. The
  // options follow at once because the library takes them between mysql_init and
  // mysql_real_connect.
  Value handle = AddConnection(OwnConnection(*d, mysql));
  ApplyConnectOptions(*d, mysql, chosen);
  const unsigned portNumber = port.isNumber() ? static_cast<unsigned>(Int32(port)) : kDefaultPort;
  // Passing through 32 unsigned bits keeps a negative number from being sign-extended where
  // unsigned long has 64 bits: -2147483648 becomes 0x80000000, not 0xFFFFFFFF80000000.
  const unsigned long clientFlags = static_cast<uint32_t>(Int32(flags));
  // A failed connection keeps its handle: its error is read from it.
  const bool connected =
      d->mysql_real_connect(mysql, TextOrNull(host), TextOrNull(user), TextOrNull(psw), TextOrNull(db), portNumber,
                            chosen.socket.empty() ? nullptr : chosen.socket.c_str(), clientFlags) != nullptr;
  // A connection that asked for TLS and talks in plain text is closed before
  // anything is sent on it.
  if (connected && chosen.TlsAsked() && d->mysql_get_ssl_cipher(mysql) == nullptr) {
    // The library saw this connection succeed and has no error to report, so a new record carrying
    // the error replaces it.
    TakeConnection(handle);
    return AddConnection(FailedConnection(kClientTlsMissing, ClientErrorText(kClientTlsMissing)));
  }
  return handle;
}

Value MYSQLCLOSE(const Value& h) {
  TakeConnection(h);
  return Value();
}

Value MYSQLERROR(const Value& h) {
  const Connection* c = FindConnection(h);
  if (c == nullptr) return Value(ClientErrorText(kClientNoConnection));
  // After a failed connect the library's object is still there and holds the error. The record's
  // own text serves connections that never had such an object, such as one refused for a bad
  // option.
  if (c->mysql != nullptr) return Value(c->driver->mysql_error(c->mysql.get()));
  return Value(c->errorText);
}

Value MYSQLSQLSTATE(const Value& h) {
  const Connection* c = FindConnection(h);
  if (c == nullptr || c->mysql == nullptr) return Value("");
  return Value(c->driver->mysql_sqlstate(c->mysql.get()));
}

Value MYSQLGETERRNO(const Value& h) {
  const Connection* c = FindConnection(h);
  if (c == nullptr) return Value(static_cast<unsigned>(kClientNoConnection));
  // Same choice of source as in MYSQLERROR, so number and text describe the same error.
  if (c->mysql != nullptr) return Value(c->driver->mysql_errno(c->mysql.get()));
  return Value(c->errorNumber);
}

Value MYSQLPING(const Value& h) {
  const Connection* c = FindLiveConnection(h);
  if (c == nullptr) return Value(1);
  return Value(c->driver->mysql_ping(c->mysql.get()));
}

std::string ConnectionCharacterSet(const Value& h) {
  const Connection* c = FindLiveConnection(h);
  if (c == nullptr) return {};
  const char* name = c->driver->mysql_character_set_name(c->mysql.get());
  // A std::string cannot be made from a null pointer, so a missing name becomes empty text.
  return name != nullptr ? name : "";
}

}  // namespace quellar

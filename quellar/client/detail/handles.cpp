#include "quellar/client/detail/handles.h"

#include <unordered_map>

namespace quellar::client::detail {
namespace {

struct Table {
  int64_t lastHandle = 0;
  std::unordered_map<int64_t, std::unique_ptr<Connection>> connections;
  std::unordered_map<int64_t, std::unique_ptr<Result>> results;
  // Row loops look the same result up once per row; the last one found is
  // kept so that they skip the hash.
  int64_t cachedKey = 0;
  Result* cachedResult = nullptr;
};

// Never destroyed: query objects may free their results while the process
// ends, after a static table would already be gone. Whatever is still open
// then is reachable from here, and the process's end closes its sockets.
Table& TheTable() {
  static Table* table = new Table;
  return *table;
}

// Handles are made as integer numbers; no other value can be one.
int64_t Key(const Value& handle) {
  if (!handle.isNumber()) return 0;
  const Number& n = handle.number();
  return n.isInteger() && n.asInt() > 0 ? n.asInt() : 0;
}

template <class T>
T* Find(std::unordered_map<int64_t, std::unique_ptr<T>>& map, int64_t key) {
  auto it = map.find(key);
  return it != map.end() ? it->second.get() : nullptr;
}

template <class T>
std::unique_ptr<T> Take(std::unordered_map<int64_t, std::unique_ptr<T>>& map, int64_t key) {
  auto it = map.find(key);
  if (it == map.end()) return nullptr;
  std::unique_ptr<T> taken = std::move(it->second);
  map.erase(it);
  return taken;
}

}  // namespace

std::unique_ptr<Connection> OwnConnection(const Driver& driver, MYSQL* mysql) {
  auto connection = std::make_unique<Connection>();
  connection->driver = &driver;
  connection->mysql = MysqlPtr(mysql, MysqlCloser{&driver});
  return connection;
}

std::unique_ptr<Connection> FailedConnection(unsigned errorNumber, std::string errorText) {
  auto connection = std::make_unique<Connection>();
  connection->errorNumber = errorNumber;
  connection->errorText = std::move(errorText);
  return connection;
}

Value AddConnection(std::unique_ptr<Connection> connection) {
  Table& t = TheTable();
  const int64_t key = ++t.lastHandle;
  t.connections.emplace(key, std::move(connection));
  return Value(static_cast<long long>(key));
}

Connection* FindConnection(const Value& handle) { return Find(TheTable().connections, Key(handle)); }

std::unique_ptr<Connection> TakeConnection(const Value& handle) {
  Table& t = TheTable();
  std::unique_ptr<Connection> taken = Take(t.connections, Key(handle));
  // A streamed result reads from its connection: it goes first, while the
  // connection is still there to be read to its end.
  if (taken && taken->mysql) {
    t.cachedKey = 0;
    t.cachedResult = nullptr;
    std::erase_if(t.results, [&](const auto& entry) { return entry.second->streamFrom() == taken->mysql.get(); });
  }
  return taken;
}

Value AddResult(std::unique_ptr<Result> result) {
  Table& t = TheTable();
  const int64_t key = ++t.lastHandle;
  t.results.emplace(key, std::move(result));
  return Value(static_cast<long long>(key));
}

Result* FindResult(const Value& handle) {
  Table& t = TheTable();
  const int64_t key = Key(handle);
  if (key != 0 && key == t.cachedKey) return t.cachedResult;
  Result* found = Find(t.results, key);
  if (found != nullptr) {
    t.cachedKey = key;
    t.cachedResult = found;
  }
  return found;
}

std::unique_ptr<Result> TakeResult(const Value& handle) {
  Table& t = TheTable();
  const int64_t key = Key(handle);
  if (key == t.cachedKey) {
    t.cachedKey = 0;
    t.cachedResult = nullptr;
  }
  return Take(t.results, key);
}

void ReleaseAll(const Driver& driver) {
  Table& t = TheTable();
  t.cachedKey = 0;
  t.cachedResult = nullptr;
  std::erase_if(t.results, [&](const auto& entry) { return &entry.second->driver() == &driver; });
  std::erase_if(t.connections, [&](const auto& entry) { return entry.second->driver == &driver; });
}

}  // namespace quellar::client::detail

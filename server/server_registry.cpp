// The registry of the query objects made on a server object.
#include "client/client.h"
#include "server/server.h"

namespace quellar {
inline namespace server {

Value TQuellarSrv::nQueryId;

int TQuellarSrv::GetQueryId() {
  if (nQueryId.isNil()) nQueryId = Value(0);
  nQueryId = nQueryId + Value(1);
  return static_cast<int>(nQueryId.asInt());
}

void TQuellarSrv::AddQuery(const Value& query) { aQueries.push(query); }

void TQuellarSrv::CloseQuery(const Value& id) {
  auto& items = aQueries.array()->items;
  for (size_t i = 0; i < items.size(); ++i) {
    Value query = items[i];
    if (!Send(query, "nQryId").exactEquals(id)) continue;
    Value result = Send(query, "hResult");
    if (result.asInt() > 0) {
      MYSQLFREERESULT(result);
      Send(query, "_hResult", {Value()});
    }
    aQueries.array()->items.erase(aQueries.array()->items.begin() + static_cast<long>(i));
    return;
  }
}

void TQuellarSrv::CloseAllQuery() {
  // Each query's End removes it from the registry, so walk a copy; whatever a
  // query left behind is closed here.
  std::vector<Value> queries = aQueries.array()->items;
  for (const Value& query : queries) Send(query, "End");
  auto& items = aQueries.array()->items;
  while (!items.empty()) {
    size_t before = items.size();
    CloseQuery(Send(items.front(), "nQryId"));
    if (items.size() == before) items.erase(items.begin());
  }
}

}  // namespace server
}  // namespace quellar

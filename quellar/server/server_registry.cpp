// The registry of the query objects made on a server object, which reaches
// its queries' ids, results, End and Refresh as their members.
#include <memory>
#include <vector>

#include "quellar/client/client.h"
#include "quellar/query/query.h"
#include "quellar/server/server.h"

namespace quellar {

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
    const std::shared_ptr<TQuellarQry> query = items[i].as<TQuellarQry>();
    if (!query || !Value(query->nQryId).exactEquals(id)) continue;
    if (query->hResult.asInt() > 0) {
      MYSQLFREERESULT(query->hResult);
      query->hResult = Value();
    }
    items.erase(items.begin() + static_cast<long>(i));
    return;
  }
}

void TQuellarSrv::CloseAllQuery() {
  // Each query's End removes it from the registry, so walk a copy; whatever a
  // query left behind is closed here.
  std::vector<Value> queries = aQueries.array()->items;
  for (const Value& entry : queries) {
    if (const auto query = entry.as<TQuellarQry>()) query->End();
  }
  auto& items = aQueries.array()->items;
  while (!items.empty()) {
    size_t before = items.size();
    if (const auto query = items.front().as<TQuellarQry>()) CloseQuery(Value(query->nQryId));
    if (items.size() == before) items.erase(items.begin());
  }
}

void TQuellarSrv::RefreshQueries() {
  const auto self = std::static_pointer_cast<TQuellarSrv>(shared_from_this());
  std::vector<Value> queries = aQueries.array()->items;
  for (const Value& entry : queries) {
    if (const auto query = entry.as<TQuellarQry>()) query->Reconnected(self);
  }
}

}  // namespace quellar

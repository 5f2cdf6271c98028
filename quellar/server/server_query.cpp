// The server operations that make query objects.
#include "quellar/query/query.h"
#include "quellar/server/server.h"

namespace quellar {

std::shared_ptr<TQuellarQry> TQuellarSrv::Query(const std::string& statement) {
  return TQuellarQry::New(statement, std::static_pointer_cast<TQuellarSrv>(shared_from_this()));
}

std::shared_ptr<TQuellarQry> TQuellarSrv::StreamQuery(const std::string& statement) {
  return TQuellarQry::New(Value(statement), Value(std::static_pointer_cast<TQuellarSrv>(shared_from_this())), true);
}

}  // namespace quellar

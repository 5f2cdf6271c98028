// The server operation that makes query objects.
#include "query/query.h"
#include "server/server.h"

namespace quellar {
inline namespace server {

std::shared_ptr<TQuellarQry> TQuellarSrv::Query(const std::string& statement) {
  return TQuellarQry::New(statement, std::static_pointer_cast<TQuellarSrv>(shared_from_this()));
}

}  // namespace server
}  // namespace quellar

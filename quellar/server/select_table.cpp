// A query object opened on a SELECT statement built from clause parts.
#include "quellar/query/build_query.h"
#include "quellar/query/query.h"
#include "quellar/server/server.h"

namespace quellar {

std::shared_ptr<TQuellarQry> TQuellarSrv::SelectTable(const Value& columns, const Value& tables, const Value& where,
                                                      const Value& group, const Value& having, const Value& order,
                                                      const Value& limit, const Value& rollup) {
  // The caller's names are normalized as every name given to the server
  // object is; the query then holds the statement as it ran.
  return Query(BUILDQUERY(LowerCaseNames(columns), LowerCaseNames(tables), where, group, having, order, limit, rollup));
}

}  // namespace quellar

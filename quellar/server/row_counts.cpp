// Row counts of a table and of a query's selection, each asked of the server
// with a counting query.
#include "quellar/core/settings.h"
#include "quellar/query/build_query.h"
#include "quellar/query/query.h"
#include "quellar/server/server.h"

namespace quellar {
namespace {

// The count in the first cell of a counting query, which it ends. A count
// that could not be read is NIL (the failed statement has been reported); a
// grouped count over no rows has no row and is 0.
Value CountOf(const std::shared_ptr<TQuellarQry>& counter) {
  Value count;
  if (counter->LastRec() > 0) {
    count = counter->FieldGet(Value(1));
  } else if (counter->hResult.asInt() != 0) {
    count = Value(0);
  }
  counter->End();
  return count;
}

}  // namespace

Value TQuellarSrv::GetRowsFromTable(const Value& table) {
  return CountOf(Query("SELECT COUNT(*) FROM " + Q_LOWERCASE(table.text())));
}

Value TQuellarSrv::GetRowsFromQry(const Value& query) {
  auto selection = query.as<TQuellarQry>();
  if (!selection) {
    RaiseInternal(kErrNotAQuery);
    return Value(0);
  }
  // The selection without its order and limit, which do not change the count.
  return CountOf(Query(BUILDQUERY(Value::NewArray({Value("count(*)")}), selection->aTables, Value(selection->cWhere),
                                  Value(selection->cGroup), Value(selection->cHaving))));
}

}  // namespace quellar

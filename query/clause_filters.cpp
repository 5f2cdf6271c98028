// Changing one clause of the model, and rebuilding the statement from the
// model to run it again.
#include "query/build_query.h"
#include "query/query.h"

namespace quellar {

Value TQuellarQry::SetNewFilter(const Value& clause, const Value& value, const Value& reload) {
  Value previous;
  std::string* member = nullptr;
  switch (clause.isNumber() ? clause.asInt() : 0) {
    case 1: member = &cWhere; break;
    case 2: member = &cGroup; break;
    case 3: member = &cHaving; break;
    case 4: member = &cOrder; break;
    case 5:
      previous = Value(cLimit);
      if (value.isText()) {
        cLimit = value.text();
      } else if (value.isNumber()) {
        cLimit = value.number().plain();
      }
      break;
    default: break;
  }
  if (member) {
    previous = Value(*member);
    *member = value.text();
  }
  cQuery = BuildQuery(aColumns, aTables, Value(cWhere), Value(cGroup), Value(cHaving), Value(cOrder), Value(cLimit));
  if (!reload.isLogical() || reload.logical()) LoadQuery(Value(false));
  return previous;
}

std::string TQuellarQry::Refresh(const Value& split) {
  cQuery = BUILDQUERY(aColumns, aTables, Value(cWhere), Value(cGroup), Value(cHaving), Value(cOrder), Value(cLimit));
  LoadQuery(Value(split.isLogical() && split.logical()));
  return cQuery;
}

}  // namespace quellar

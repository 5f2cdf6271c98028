// Changing one clause of the model, and rebuilding the statement from the
// model to run it again.
#include <string>
#include <utility>

#include "quellar/core/text.h"
#include "quellar/query/detail/clause_split.h"
#include "quellar/query/query.h"
#include "quellar/server/server.h"

namespace quellar {
namespace {

// The model may rebuild cQuery when it holds it: no statement yet (the
// model alone makes it), one the model can split, or the text the model
// built itself (so a clause change that made it a statement the model
// could not split can still be undone by the next one).
bool ModelHolds(const TQuellarQry& q, const std::string& modelText) {
  return IsEmptyText(q.cQuery) || q.cQuery == modelText ||
         query::detail::SplitStatement(q.cQuery, query::detail::BackslashEscapes(q)).has_value();
}

}  // namespace

Value TQuellarQry::SetNewFilter(const Value& clause, const Value& value, const Value& reload) {
  if (!ModelHolds(*this, ModelStatement())) {
    // Rebuilt from the model, the statement would be another one.
    if (auto srv = oServer.lock()) srv->RaiseInternal(kErrStatementNotHeld, Value(cQuery));
    return Value();
  }
  Value previous;
  std::string* member = nullptr;
  switch (clause.isNumber() ? clause.asInt() : 0) {
    case 1:
      member = &cWhere;
      break;
    case 2:
      member = &cGroup;
      break;
    case 3:
      member = &cHaving;
      break;
    case 4:
      member = &cOrder;
      break;
    case 5:
      previous = Value(cLimit);
      if (value.isText()) {
        cLimit = value.text();
      } else if (value.isNumber()) {
        cLimit = value.number().plain();
      }
      break;
    default:
      break;
  }
  if (member) {
    previous = Value(*member);
    *member = value.text();
  }
  const std::string previousQuery = std::exchange(cQuery, ModelStatement());
  // A reload that lost the connection (reported) leaves the query as it
  // was, its clause among it: the model must say what the rows it holds
  // are. One the server refused keeps the clause, for the next change to
  // replace.
  if (!reload.isLogical() || reload.logical()) LoadQuery(Value(false));
  const auto srv = oServer.lock();
  if ((!reload.isLogical() || reload.logical()) && !loaded_ && srv && srv->LastReportLostConnection()) {
    if (member) {
      *member = previous.text();
    } else if (clause.isNumber() && clause.asInt() == 5) {
      cLimit = previous.text();
    }
    cQuery = previousQuery;
  }
  return previous;
}

std::string TQuellarQry::Refresh(const Value& split) {
  std::string modelText = ModelStatement();
  // A statement the model cannot hold runs as it is.
  if (ModelHolds(*this, modelText)) cQuery = std::move(modelText);
  LoadQuery(Value(split.isLogical() && split.logical()));
  return cQuery;
}

}  // namespace quellar

// Field names used as members of the query object: names the class does not
// know read or write the field of that name.
#include "quellar/core/text.h"
#include "quellar/query/query.h"

namespace quellar {

Value TQuellarQry::unknownMessage(std::string_view name, Args& args) {
  bool assignment = !name.empty() && name[0] == '_';
  std::string field = Lower(assignment ? name.substr(1) : name);
  const Value& argument = Arg(args, 0);
  if (HashData* current = hRow.hash(); current && current->find(Value("_" + field))) {
    if (argument.isNil()) return FieldGet(Value(field));
    // The argument is the answer even when FieldPut refuses it.
    FieldPut(Value(field), argument);
    return argument;
  }
  return RaiseMessageNotFound(messageOperationPrefix(), name);
}

Value TQuellarQry::Member(std::string_view name) { return send(name); }

Value TQuellarQry::Member(std::string_view name, const Value& value) { return send("_" + std::string(name), {value}); }

}  // namespace quellar

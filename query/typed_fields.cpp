#include "query/typed_fields.h"

#include "client/raw_row.h"
#include "server/server.h"

namespace quellar {
inline namespace query {
namespace detail {

FieldRead ReadField(TQuellarQry& query, std::string_view name, std::string_view letters) {
  FieldRead read;
  const Value field(name);
  const int64_t position = query.FieldPos(field);  // reports 9012 itself
  if (position == 0) return read;
  const std::string letter = query.FieldType(Value(static_cast<long long>(position)));
  if (letters.find(letter) == std::string_view::npos) {
    if (auto server = query.oServer.lock()) server->RaiseInternal(kErrFieldTypedRead, Value(std::string(name)));
    return read;
  }
  read.value = query.FieldGet(Value(static_cast<long long>(position)));
  read.ok = true;
  // The typed buffers hold NULL as an empty value of the field's kind; the
  // stored row still tells NULL apart, as long as the field keeps the value
  // it was read with.
  const Value key("_" + query.FieldName(Value(static_cast<long long>(position))));
  const Value* old = query.hOldRow.hash() ? query.hOldRow.hash()->find(key) : nullptr;
  const bool unchanged = old != nullptr && read.value.exactEquals(*old);
  if (unchanged && !query.lAppend && query.nRecNo > 0) {
    const RawRow row = RawRowAt(query.hResult, static_cast<uint64_t>(query.nRecNo - 1));
    read.null = row && row[static_cast<size_t>(position - 1)].isNull();
  }
  return read;
}

std::string ExactText(const Value& number) {
  const Number& n = number.number();
  return n.exactDigits().empty() ? n.plain() : n.exactDigits();
}

}  // namespace detail
}  // namespace query
}  // namespace quellar

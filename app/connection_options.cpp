#include "app/connection_options.h"

#include <string>

#include "client/connect_options.h"
#include "core/text.h"

namespace quellar::app {
namespace {

// The text of a key line as the value its key takes: a logical from "yes"
// or "no" (any other text passes on for the connection to refuse), seconds
// as the number the text starts with.
Value Converted(ConnectOptionKind kind, const std::string& text) {
  switch (kind) {
    case ConnectOptionKind::kText:
      return Value(text);
    case ConnectOptionKind::kLogical:
      if (CaseInsensitiveEquals(text, "yes")) return Value(true);
      if (CaseInsensitiveEquals(text, "no")) return Value(false);
      return Value(text);
    case ConnectOptionKind::kSeconds:
      return Value(Number::FromText(text));
  }
  return Value(text);
}

}  // namespace

Value ConnectionOptions(const Value& section) {
  Value options;
  for (const ConnectOptionKey& key : kConnectOptionKeys) {
    if (section.keyPos(Value(key.name)) == 0) continue;
    const std::string text = section.get(Value(key.name)).text();
    if (text.empty()) continue;
    if (options.isNil()) options = Value::NewHash();
    options.put(Value(key.name), Converted(key.kind, text));
  }
  return options;
}

}  // namespace quellar::app

/*
 * Walks a fixed table of keys, reads each one present in the section as text, converts it by its
 * kind and gathers the results in a hash under the same names.
 */
#include "app/connection_options.h"

#include <array>
#include <string_view>

#include "core/text.h"

namespace quellar::app {
namespace {

enum class KeyKind { kText, kSwitch, kSeconds };

struct Key {
  std::string_view name;
  KeyKind kind;
};

constexpr std::array<Key, 10> kKeys = {{
    {"charset", KeyKind::kText},
    {"socket", KeyKind::kText},
    {"tls", KeyKind::kSwitch},
    {"tls_ca", KeyKind::kText},
    {"tls_cert", KeyKind::kText},
    {"tls_key", KeyKind::kText},
    {"tls_verify", KeyKind::kSwitch},
    {"connect_timeout", KeyKind::kSeconds},
    {"read_timeout", KeyKind::kSeconds},
    {"write_timeout", KeyKind::kSeconds},
}};

Value Converted(KeyKind kind, const std::string& text) {
  switch (kind) {
    case KeyKind::kText:
      return Value(text);
    case KeyKind::kSwitch:
      if (CaseInsensitiveEquals(text, "yes")) return Value(true);
      if (CaseInsensitiveEquals(text, "no")) return Value(false);
      return Value(text);
    case KeyKind::kSeconds:
      // "30s" gives 30; a text with no leading number gives 0.
      return Value(Number::FromText(text));
  }
  return Value(text);
}

}  // namespace

Value ConnectionOptions(const Value& section) {
  Value options;
  for (const Key& key : kKeys) {
    // Asked first because get raises the bound error for a missing key, and these keys are
    // optional.
    if (section.keyPos(Value(key.name)) == 0) continue;
    const std::string text = section.get(Value(key.name)).text();
    if (text.empty()) continue;
    // The hash is made at the first value found, so without one the result stays NIL.
    if (options.isNil()) options = Value::NewHash();
    options.put(Value(key.name), Converted(key.kind, text));
  }
  return options;
}

}  // namespace quellar::app

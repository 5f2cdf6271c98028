/*
 * Looks each key of an options hash up in kConnectOptionKeys and stores its value through that
 * entry's member pointer, stopping at the first unknown key or value of the wrong kind.
 */
#include "quellar/client/connect_options.h"

#include <limits>

#include "quellar/core/text.h"

namespace quellar {
namespace {

// Whether the value is of the key's kind, stored when it is.
bool Store(const ConnectOptionKey& key, const Value& value, ConnectOptions& out) {
  switch (key.kind) {
    case ConnectOptionKind::kText:
      if (!value.isText()) return false;
      out.*key.text = value.text();
      return true;
    case ConnectOptionKind::kLogical:
      if (!value.isLogical()) return false;
      out.*key.logical = value.logical();
      return true;
    case ConnectOptionKind::kSeconds: {
      if (!value.isNumber() || !value.number().isInteger()) return false;
      const int64_t seconds = value.asInt();
      // The limit is that of int although the member is unsigned: 2147483647 is stored, 2147483648
      // and -1 are refused, so the cast keeps the value.
      if (seconds < 0 || seconds > std::numeric_limits<int>::max()) return false;
      out.*key.seconds = static_cast<unsigned>(seconds);
      return true;
    }
  }
  return false;
}

}  // namespace

const ConnectOptionKey* FindConnectOptionKey(std::string_view name) {
  for (const ConnectOptionKey& key : kConnectOptionKeys) {
    // Points into the constant table, so the caller never frees it.
    if (CaseInsensitiveEquals(key.name, name)) return &key;
  }
  return nullptr;
}

bool ReadConnectOptions(const Value& options, ConnectOptions& out, std::string& bad) {
  if (options.isNil()) return true;
  if (!options.isHash()) {
    bad = "options";  // no hash at all
    return false;
  }
  for (const auto& [key, value] : options.hash()->items()) {
    const ConnectOptionKey* entry = key.isText() ? FindConnectOptionKey(key.text()) : nullptr;
    // Entries stored before the bad one stay in out, so a false return can leave it partly filled.
    if (entry == nullptr || !Store(*entry, value, out)) {
      bad = key.str();
      return false;
    }
  }
  return true;
}

}  // namespace quellar

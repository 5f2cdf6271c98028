// A field's entry in a row buffer (the query's hRow and hOldRow, or any row
// hash read the same way), found again on every row without comparing keys.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "quellar/core/value.h"

namespace quellar {

/// The entry under one key ("_" + a field's name) in a row buffer, with the
/// place it was last found: the buffer, the buffer's layout stamp then, and
/// the entry's value and position. While the buffer keeps that stamp, the
/// entry at that place is this key's, so a lookup compares nothing; once the
/// stamp changes (an entry added or removed, the buffer rebuilt), the
/// position is tried first and then the buffer is searched. A RowEntry serves
/// only the key it was made with; a copy starts from the same place.
class RowEntry {
 public:
  RowEntry() = default;
  explicit RowEntry(std::string key) : key_(std::move(key)) {}

  const std::string& key() const { return key_; }

  /// The entry in `buffer`; null when the buffer lacks the key.
  Value* find(HashData& buffer) {
    if (buffer_ == &buffer && stamp_ == buffer.layoutStamp()) return value_;
    return search(buffer);
  }

  /// The entry in `buffer`, added (NIL) when the buffer lacks the key.
  Value& in(HashData& buffer) {
    if (Value* found = find(buffer)) return *found;
    return add(buffer);
  }

  /// The entry in a row value. A row without the key, or one that is no
  /// hash, raises the bound error of a read of an absent key and gives NIL.
  /// The reference stays valid until the row changes.
  const Value& read(const Value& row);

 private:
  Value* search(HashData& buffer);
  Value& add(HashData& buffer);

  std::string key_;
  const HashData* buffer_ = nullptr;
  uint64_t stamp_ = 0;
  Value* value_ = nullptr;
  size_t position_ = 0;
};

}  // namespace quellar

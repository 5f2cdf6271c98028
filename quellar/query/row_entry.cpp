#include "quellar/query/row_entry.h"

namespace quellar {

Value* RowEntry::search(HashData& buffer) {
  // The entries the query makes are spelled as their keys, so the bytes at
  // the position decide at once but for keys a caller put in another case.
  const auto& items = std::as_const(buffer).items();
  size_t position = position_;
  if (position >= items.size() || !items[position].first.isText() || items[position].first.text() != key_) {
    const size_t found = buffer.keyPos(Value(key_));
    if (found == 0) return nullptr;
    position = found - 1;
  }
  buffer_ = &buffer;
  stamp_ = buffer.layoutStamp();
  value_ = &buffer.valueAt(position);
  position_ = position;
  return value_;
}

Value& RowEntry::add(HashData& buffer) {
  buffer[Value(key_)];
  return *search(buffer);
}

const Value& RowEntry::read(const Value& row) {
  if (HashData* buffer = row.hash()) {
    if (const Value* found = find(*buffer)) return *found;
  }
  row.get(Value(key_));  // raises the bound error
  static const Value nil;
  return nil;
}

}  // namespace quellar

#include "quellar/query/pending_row.h"

#include <algorithm>
#include <cstring>

namespace quellar {

void PendingRow::hold(const RawRow& row, std::vector<Column>& columns, uint64_t build, bool padRight, HashData& current,
                      HashData& old) {
  // A fill clears its buffer's place (both, when hRow and hOldRow are one
  // hash), so each place is read again after the one before.
  for (size_t k = 0; k < waiting_.size(); ++k) {
    HashData* buffer = waiting_[k];
    if (buffer != nullptr && buffer != &current && buffer != &old) buffer->settle();
  }
  columns_ = &columns;
  build_ = build;
  padRight_ = padRight;
  // The bytes go into room kept from row to row: one copy per cell, no
  // allocation once the room has grown to the longest row.
  const size_t count = columns.size();
  cells_.resize(count);
  nulls_.resize(count);
  size_t total = 0;
  for (size_t i = 0; i < count; ++i) {
    const RawCell raw = row[i];  // a NULL cell has no bytes
    if (bytes_.size() < total + raw.size) bytes_.resize(std::max(2 * bytes_.size(), total + raw.size));
    if (raw.size != 0) std::memcpy(bytes_.data() + total, raw.data, raw.size);
    cells_[i] = {total, raw.size};
    nulls_[i] = raw.isNull() ? 1 : 0;
    total += raw.size;
  }
  waiting_ = {&current, &old};
  current.setPending(*this);
  old.setPending(*this);
}

void PendingRow::settleAll() {
  for (size_t k = 0; k < waiting_.size(); ++k) {
    if (HashData* buffer = waiting_[k]) buffer->settle();
  }
}

Value PendingRow::typed(size_t column) const {
  const Column& c = (*columns_)[column];
  return TypedFromText(c, cell(column), PaddingWidth(c, padRight_));
}

void PendingRow::fill(HashData& buffer) {
  // Each buffer finds its entries through its own slots: hOldRow through the
  // columns' oldRow, every other buffer through row.
  const bool asOld = waiting_[1] == &buffer && waiting_[0] != &buffer;
  forget(buffer);
  for (size_t i = 0; i < columns_->size(); ++i) {
    Column& c = (*columns_)[i];
    Value& entry = (asOld ? c.oldRow : c.row).in(buffer);
    AssignTypedFromText(entry, c, cell(i), PaddingWidth(c, padRight_));
  }
}

void PendingRow::forget(HashData& buffer) {
  for (HashData*& waiting : waiting_) {
    if (waiting == &buffer) waiting = nullptr;
  }
}

}  // namespace quellar

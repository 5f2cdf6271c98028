// Results read as arrays of texts, and as raw rows.
#include "quellar/client/results.h"

#include <algorithm>

#include "quellar/client/detail/args.h"
#include "quellar/client/detail/handles.h"
#include "quellar/client/raw_row.h"

namespace quellar {

using namespace client::detail;

Value MYSQLNUMROWS(const Value& res) {
  const Result* r = FindResult(res);
  return Value(static_cast<unsigned long long>(r != nullptr ? r->rowCount() : 0));
}

Value MYSQLDATASEEK(const Value& res, const Value& offset) {
  // The offset is a 32-bit number taken as unsigned: -1 lies past the end.
  if (Result* r = FindResult(res)) r->seek(static_cast<uint32_t>(Int32(offset)));
  return Value();
}

Value MYSQLFETCHROW(const Value& res, const Value& cells) {
  Result* r = FindResult(res);
  if (r == nullptr) return Value::NewArray();
  const size_t count = cells.isNumber() ? static_cast<size_t>(std::max(Int32(cells), 0)) : r->columnCount();
  const RawRow raw = r->fetch();
  // A loop over the rows lets go of each row before it fetches the next,
  // whose texts then go into the same room: no allocation per row.
  std::shared_ptr<ArrayData> row = r->reusableRow();
  std::vector<Value>& items = row->items;
  items.resize(count);
  const size_t filled = raw ? std::min(count, raw.size()) : 0;
  for (size_t i = 0; i < filled; ++i) items[i].mutableText().assign(raw[i].bytes());
  for (size_t i = filled; i < count; ++i) items[i] = Value();
  return Value(std::move(row));
}

Value MYSQLFREERESULT(const Value& res) {
  TakeResult(res);
  return Value();
}

RawRow RawFetchRow(const Value& res) {
  Result* r = FindResult(res);
  return r != nullptr ? r->fetch() : RawRow();
}

RawRow RawRowAt(const Value& res, uint64_t offset) {
  Result* r = FindResult(res);
  if (r == nullptr) return {};
  r->seek(offset);
  return r->fetch();
}

RowsState RawRowsState(const Value& res) {
  const Result* r = FindResult(res);
  return r != nullptr ? r->rowsState() : RowsState::kNone;
}

unsigned RawStreamError(const Value& res) {
  const Result* r = FindResult(res);
  return r != nullptr ? r->streamError() : 0;
}

RawRow RawCurrentRow(const Value& res) {
  const Result* r = FindResult(res);
  return r != nullptr ? r->current() : RawRow();
}

}  // namespace quellar

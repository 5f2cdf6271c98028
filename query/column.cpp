// Per-column facts taken from the field descriptors, and the cached slots of
// the columns' keys in the row buffers.
#include <utility>

#include "query/detail/column.h"

namespace quellar::detail {
namespace {

constexpr int kTypeFloat = 4;
constexpr int kTypeDouble = 5;
constexpr int kTypeBit = 16;

// Only the first letter counts, and an empty one falls to kNone. The type code then splits L and
// N: an N column of type kTypeBit gets kNumberBits, one of kTypeDouble kNumberExponent.
CellRule RuleFor(const std::string& letter, int typeCode) {
  switch (letter.empty() ? ' ' : letter[0]) {
    case 'L':
      return typeCode == kTypeBit ? CellRule::kLogicalBits : CellRule::kLogical;
    case 'N':
      if (typeCode == kTypeBit) return CellRule::kNumberBits;
      if (typeCode == kTypeFloat || typeCode == kTypeDouble) return CellRule::kNumberExponent;
      return CellRule::kNumber;
    case 'D':
      return CellRule::kDate;
    case 'M':
      return CellRule::kMemo;
    case 'C':
    case 'T':
      return CellRule::kText;
    default:
      return CellRule::kNone;
  }
}

}  // namespace

std::vector<Column> ColumnsFromStructure(const Value& structure) {
  std::vector<Column> columns;
  const ArrayData* records = structure.array();
  if (!records) return columns;
  columns.reserve(records->items.size());
  for (const Value& record : records->items) {
    const ArrayData* r = record.array();
    auto element = [r](size_t i) { return r && i <= r->items.size() ? r->items[i - 1] : Value(); };
    Column c;
    c.name = element(1).text();
    c.key = "_" + c.name;
    c.defaultText = element(3).text();
    c.typeCode = element(4);
    c.length = element(5).asInt();
    c.maxLength = element(6).asInt();
    c.decimals = element(8).asInt();
    c.letter = element(9).text();
    c.rule = RuleFor(c.letter, static_cast<int>(c.typeCode.asInt()));
    columns.push_back(std::move(c));
  }
  return columns;
}

Value* SearchEntry(HashData& buffer, EntrySlot& slot, const std::string& key) {
  // The entries the query makes are spelled as their keys, so the bytes at
  // the position decide at once but for keys a caller put in another case.
  const auto& items = std::as_const(buffer).items();
  size_t position = slot.position;
  if (position >= items.size() || !items[position].first.isText() || items[position].first.text() != key) {
    const size_t found = buffer.keyPos(Value(key));
    if (found == 0) return nullptr;
    position = found - 1;
  }
  slot = {&buffer, buffer.layoutStamp(), &buffer.valueAt(position), position};
  return slot.value;
}

Value& AddEntry(HashData& buffer, EntrySlot& slot, const std::string& key) {
  buffer[Value(key)];
  return *SearchEntry(buffer, slot, key);
}

}  // namespace quellar::detail

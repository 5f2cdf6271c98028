// The per-column facts a query takes from its field descriptors once per
// load, so that reading a row converts each cell without looking anything up
// by name, and the conversion of a cell or stored value by type letter.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/value.h"

namespace quellar::detail {

/// How a value of the column is typed.
enum class CellRule : uint8_t {
  kNone,            ///< a letter without a value mapping: NIL
  kLogical,         ///< "L": the leading number of the text is not 0
  kLogicalBits,     ///< "L" of a BIT column: the raw bytes are not all 0
  kNumber,          ///< "N": the leading number of the text, exact digits kept
  kNumberExponent,  ///< "N" of a FLOAT or DOUBLE column: an exponent is read too
  kNumberBits,      ///< "N" of a BIT column: the raw bytes as a big-endian unsigned number
  kDate,            ///< "D": YYYY-MM-DD
  kMemo,            ///< "M": the text as it is
  kText,            ///< "C", "T": the text padded with blanks
};

/// Where a key's entry was last found in a row buffer: its value, valid
/// while the buffer keeps the layout stamp it had then, and its position,
/// the first place to look again once the stamp has changed. A slot serves
/// one key, the one it is always looked up with: while the stamp holds, the
/// entry it points to is that key's, so the hot path compares no bytes.
struct EntrySlot {
  const HashData* buffer = nullptr;
  uint64_t stamp = 0;
  Value* value = nullptr;
  size_t position = 0;
};

/// One field descriptor record (9 elements) in the form the hot path needs.
struct Column {
  std::string name;         ///< element 1, lower case
  std::string key;          ///< "_" + name, the row buffers' key
  std::string defaultText;  ///< element 3
  Value typeCode;           ///< element 4, as the descriptor holds it
  int64_t length = 0;       ///< element 5
  int64_t maxLength = 0;    ///< element 6
  int64_t decimals = 0;     ///< element 8
  std::string letter;       ///< element 9
  CellRule rule = CellRule::kNone;
  // Where the key was last found in hRow and hOldRow; checked at every use.
  EntrySlot rowSlot;
  EntrySlot oldRowSlot;
};

/// The columns of an array of field descriptor records, in order.
std::vector<Column> ColumnsFromStructure(const Value& structure);

/// Width a text value is padded to: with padding on, the larger of length and
/// longest value, at most 65535; 0 with padding off.
inline size_t PaddingWidth(const Column& column, bool padRight) {
  constexpr int64_t kMaxPadding = 65535;
  if (!padRight) return 0;
  return static_cast<size_t>(std::clamp<int64_t>(std::max(column.length, column.maxLength), 0, kMaxPadding));
}

/// The typed value of a raw cell or a text value (a NULL cell reads as "").
Value TypedFromText(const Column& column, std::string_view text, size_t width);
/// Sets `target` to TypedFromText(column, text, width); a text goes into the
/// room of the text `target` holds. `text` must not lie inside `target`.
void AssignTypedFromText(Value& target, const Column& column, std::string_view text, size_t width);
/// The typed value of any value, NIL included.
Value TypedFromValue(const Column& column, const Value& value, size_t width);

/// The entry of `key` in a row buffer, found through the slot (which is
/// updated when the buffer's layout has changed); null when the buffer lacks
/// the key.
inline Value* FindEntry(HashData& buffer, EntrySlot& slot, const std::string& key);
/// FindEntry when the slot is out of date: the entry at its position when
/// that holds the key, else a search of the buffer.
Value* SearchEntry(HashData& buffer, EntrySlot& slot, const std::string& key);
/// As FindEntry, adding the key when the buffer lacks it.
inline Value& EntryFor(HashData& buffer, EntrySlot& slot, const std::string& key);
/// EntryFor when the buffer lacks the key.
Value& AddEntry(HashData& buffer, EntrySlot& slot, const std::string& key);

inline Value* FindEntry(HashData& buffer, EntrySlot& slot, const std::string& key) {
  if (slot.buffer == &buffer && slot.stamp == buffer.layoutStamp()) return slot.value;
  return SearchEntry(buffer, slot, key);
}

inline Value& EntryFor(HashData& buffer, EntrySlot& slot, const std::string& key) {
  if (Value* found = FindEntry(buffer, slot, key)) return *found;
  return AddEntry(buffer, slot, key);
}

}  // namespace quellar::detail

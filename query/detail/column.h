// The per-column facts a query takes from its field descriptors once per
// load, so that reading a row converts each cell without looking anything up
// by name, and the conversion of a cell or stored value by type letter.
#pragma once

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
  size_t rowSlot = 0;
  size_t oldRowSlot = 0;
};

/// The columns of an array of field descriptor records, in order.
std::vector<Column> ColumnsFromStructure(const Value& structure);

/// Width a text value is padded to: with padding on, the larger of length and
/// longest value, at most 65535; 0 with padding off.
size_t PaddingWidth(const Column& column, bool padRight);

/// The typed value of a raw cell or a text value (a NULL cell reads as "").
Value TypedFromText(const Column& column, std::string_view text, size_t width);
/// The typed value of any value, NIL included.
Value TypedFromValue(const Column& column, const Value& value, size_t width);

/// The entry of `key` in a row buffer, found through the cached slot (which
/// is updated when the entry has moved); null when the buffer lacks the key.
inline Value* FindEntry(HashData& buffer, size_t& slot, const std::string& key);
/// FindEntry when the slot does not hold the key: a search of the buffer.
Value* SearchEntry(HashData& buffer, size_t& slot, const std::string& key);
/// As FindEntry, adding the key when the buffer lacks it.
Value& EntryFor(HashData& buffer, size_t& slot, const std::string& key);

inline Value* FindEntry(HashData& buffer, size_t& slot, const std::string& key) {
  // The entries the query makes are spelled as their keys, so the bytes at
  // the slot decide at once but for keys a caller put in another case.
  auto& items = buffer.items();
  if (slot < items.size()) {
    const Value& stored = items[slot].first;
    if (stored.isText() && stored.text() == key) return &items[slot].second;
  }
  return SearchEntry(buffer, slot, key);
}

}  // namespace quellar::detail

// The per-column facts a query takes from its field descriptors once per
// load, so that reading a row converts each cell without looking anything up
// by name, and the conversion of a cell or stored value by type letter. The
// export workers read the same facts.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "quellar/core/value.h"
#include "quellar/query/row_entry.h"

namespace quellar {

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
  std::string defaultText;  ///< element 3
  Value typeCode;           ///< element 4, as the descriptor holds it
  int64_t length = 0;       ///< element 5
  int64_t maxLength = 0;    ///< element 6
  int64_t decimals = 0;     ///< element 8
  std::string letter;       ///< element 9
  CellRule rule = CellRule::kNone;
  RowEntry row;     ///< the field's entry in hRow, under "_" + name
  RowEntry oldRow;  ///< the same key's entry in hOldRow
};

/// The columns of an array of field descriptor records, in order.
std::vector<Column> ColumnsFromStructure(const Value& structure);

class PendingRow;

/// The columns of a query's field descriptor array (aStructure), the owner
/// of the query's row-buffer caches. The columns are made again whenever the
/// array is another one than they were made from or has another length (a
/// load, or a caller assigning aStructure), and with them their RowEntries,
/// which start without a place. While the columns stand, each RowEntry finds
/// its key's entry in hRow or hOldRow through the place it kept, checked
/// against the buffer's layout stamp at every use.
class QueryColumns {
 public:
  /// The columns of `structure`; before they are made again, the buffers
  /// that wait for `pending` get the entries the old columns type.
  std::vector<Column>& of(const Value& structure, PendingRow& pending) {
    const ArrayData* records = structure.array();
    if (records != from_ || (records ? records->items.size() : 0) != columns_.size()) rebuild(structure, pending);
    return columns_;
  }
  /// Counts the times the columns were made.
  uint64_t build() const { return build_; }

 private:
  void rebuild(const Value& structure, PendingRow& pending);

  std::vector<Column> columns_;
  const ArrayData* from_ = nullptr;  // the array the columns were made from
  uint64_t build_ = 0;
};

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

}  // namespace quellar

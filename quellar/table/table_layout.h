// The layout of a table: its fields with their offsets in the record, the
// header and record lengths, and whether it has a memo file. Computed once,
// when the table is created or opened.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "quellar/core/error.h"
#include "quellar/core/value.h"
#include "quellar/table/field_descriptor.h"

namespace quellar::table {

struct TableLayout {
  /// The header length must fit in 16 bits: 32 + 32 × 2046 + 2 = 65506.
  static constexpr size_t kMaxFields = 2046;
  static constexpr size_t kMaxRecordLength = 65535;

  std::vector<FieldDescriptor> fields;
  uint16_t headerLength = 0;  ///< 32 + 32 × fields + 2 (0x0D and 0x00)
  uint16_t recordLength = 0;  ///< 1 (deletion flag) + the field lengths
  bool hasMemo = false;
  /// The language-driver byte (offset 29) naming the texts' code page; 0
  /// names none.
  uint8_t codePage = 0;

  /// The version byte: 0x83 with a memo field, 0x03 without.
  uint8_t version() const { return hasMemo ? 0x83 : 0x03; }

  /// Lays the fields out one after another behind the deletion flag; none
  /// when there are more than kMaxFields or the record would be too long.
  static std::optional<TableLayout> FromFields(std::vector<FieldDescriptor> fields);
};

/// The layout of a structure, or why none is made.
struct LayoutResult {
  std::optional<TableLayout> layout;
  /// The record to raise; when neither this nor `layout` is set, a field name
  /// was empty after trimming, which fails without an error of its own.
  std::optional<ErrorRecord> error;
};

/// The layout of a structure as Create receives it: an array of entries
/// {name, type letter, length, decimals}, the field names made unique
/// (MakeFieldNamesUnique). An empty or malformed structure, an
/// unknown type letter or an N field longer than 255 is an argument error; a
/// layout beyond the limits is a create error naming `fileName`.
LayoutResult LayoutFromStructure(const Value& structure, const std::string& fileName);

}  // namespace quellar::table

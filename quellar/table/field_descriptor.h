// One field of a table: its name as stored, type, length, decimals and place
// in the record, and how a structure entry {name, type, length, decimals}
// becomes one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "quellar/core/error.h"
#include "quellar/core/value.h"

namespace quellar::table {

/// The type letters of the tables this layer writes and reads; the value is
/// the byte in the field descriptor. The writer makes the first seven; the
/// others are read from dBase IV, FoxPro and Visual FoxPro tables.
enum class FieldType : char {
  kCharacter = 'C',
  kNumeric = 'N',
  kDate = 'D',
  kLogical = 'L',
  kMemo = 'M',       ///< 10 bytes of block number as text, or 4 bytes binary
  kTime = 'T',       ///< 4 bytes as written here, refusing every value; 8 in Visual FoxPro: a day and a time
  kDateTime = '@',   ///< 8 bytes, field flags 4; refuses likewise
  kFloat = 'F',      ///< a number as text, like N
  kInteger = 'I',    ///< 4 bytes, a signed binary integer
  kDouble = 'B',     ///< 8 bytes, a binary double
  kCurrency = 'Y',   ///< 8 bytes, a signed binary integer of ten-thousandths
  kGeneral = 'G',    ///< a binary memo (an embedded object)
  kPicture = 'P',    ///< a binary memo (a picture)
  kBlob = 'W',       ///< a binary memo
  kVarchar = 'V',    ///< text of up to its length; the last byte may hold the length used
  kVarbinary = 'Q',  ///< bytes of up to its length, likewise
  kNullFlags = '0',  ///< the hidden field of NULL and length bits
};

struct FieldDescriptor {
  std::string name;  ///< at most 10 bytes, as stored
  FieldType type = FieldType::kCharacter;
  uint16_t length = 0;   ///< bytes in the record (a C field may take up to 65535)
  uint8_t decimals = 0;  ///< N fields only
  uint32_t offset = 0;   ///< first byte in the record; byte 0 is the deletion flag

  /// A memo field holding its block number as a 32-bit number.
  bool binaryMemo() const { return type == FieldType::kMemo && length == 4; }
  /// The flags byte of the descriptor.
  uint8_t flags() const { return type == FieldType::kDateTime ? 4 : 0; }

  bool operator==(const FieldDescriptor&) const = default;
};

/// A field made from a structure entry, or why none is made.
struct FieldResult {
  std::optional<FieldDescriptor> field;
  /// Set when the entry is refused with an argument error; when neither this
  /// nor `field` is set, the name was empty after trimming, which fails the
  /// create without an error of its own.
  std::optional<ErrorRecord> error;
};

/// An array of at least four elements: text name and type, numeric length
/// and decimals.
bool WellFormedEntry(const Value& entry);

/// Builds the field of a well-formed entry by its type letter (its first
/// character, upper-cased), named by StoredFieldName (field_names.h). The
/// offset and the name's uniqueness are left to the layout.
FieldResult FieldFromEntry(const Value& entry);

}  // namespace quellar::table

// What a table file of any layout the reader knows says about itself, taken
// only as far as the file agrees: every length, count and descriptor is
// checked against the others and against the file's size.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "quellar/table/field_descriptor.h"
#include "quellar/table/file_source.h"
#include "quellar/table/table_version.h"

namespace quellar::table {

/// A field as the reader takes it from its descriptor.
struct ReadField {
  FieldDescriptor descriptor;  ///< name, type, length, decimals and offset in the record
  uint8_t flags = 0;           ///< the descriptor's flags byte (Visual FoxPro: 1 hidden, 2 nullable, 4 binary)
  int nullBit = -1;            ///< the bit of the NULL flags that says NULL; -1 for none
  int lengthBit = -1;          ///< V and Q: the bit that says the last byte holds the length used; -1 for none

  /// The hidden field of the NULL flags, which is no column of the table.
  bool hidden() const { return (flags & 0x01) != 0 || descriptor.type == FieldType::kNullFlags; }
  /// A C field whose bytes are not text, kept with their blanks.
  bool binary() const { return (flags & 0x04) != 0; }
};

struct ReadLayout {
  TableVersion version;
  uint32_t recordCount = 0;
  uint32_t headerLength = 0;
  uint32_t recordLength = 0;
  uint8_t languageDriver = 0;     ///< byte 29, naming the code page of the texts; 0 names none
  std::vector<ReadField> fields;  ///< in record order, the hidden ones included
  int nullFlagsField = -1;        ///< the index of the NULL flags field in `fields`; -1 for none
  bool hasMemoFields = false;     ///< a field points into the memo file, which must then be there
};

/// The layout of a table file, or a text saying what in the file contradicts
/// its header ("record length 31 in the header, 35 by the fields").
std::variant<ReadLayout, std::string> ReadTableLayout(FileSource& file);

}  // namespace quellar::table

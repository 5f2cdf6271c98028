// The bytes in front of the records: the 32-byte header, one 32-byte
// descriptor per field, 0x0D and 0x00; and reading them back when a table is
// opened.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "quellar/core/date.h"
#include "quellar/table/byte_sink.h"
#include "quellar/table/table_layout.h"

namespace quellar::table {

inline constexpr size_t kHeaderSize = 32;
inline constexpr size_t kDescriptorSize = 32;
inline constexpr char kHeaderEnd = 0x0D;
inline constexpr char kFileEnd = 0x1A;

/// The first 32 bytes: version, the date of this header write, the record
/// count and the two lengths, little-endian; the rest zero.
std::array<char, kHeaderSize> EncodeHeader(const TableLayout& layout, uint32_t recordCount, Date date);

/// A table without records: header, descriptors, 0x0D, 0x00 and 0x1A.
std::vector<char> EncodeNewTable(const TableLayout& layout, Date date);

/// What an existing table file says about itself.
struct TableFacts {
  TableLayout layout;
  uint32_t recordCount = 0;
};

/// Reads the header and descriptors of a table file; none when the file is
/// no table of this layer's variant or is shorter than its header claims.
std::optional<TableFacts> DecodeTable(ByteSink& file);

}  // namespace quellar::table

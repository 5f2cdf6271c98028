// The table layouts the reader knows, told apart by the version byte: the
// memo file that goes with each, how its memo fields point into that file,
// and which field types it may hold.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "quellar/table/field_descriptor.h"

namespace quellar::table {

/// The memo file layouts.
enum class MemoFormat : uint8_t {
  kNone,    ///< the version names no memo file
  kDbase3,  ///< .dbt of 512-byte blocks, each text ended by 0x1A 0x1A
  kDbase4,  ///< .dbt whose texts start with FF FF 08 00 and their length
  kFoxPro,  ///< .fpt: big-endian header and block headers
};

/// The families of layouts, by what their descriptors and records hold.
enum class TableFamily : uint8_t {
  kDbase,         ///< dBase III and IV: C N F D L M (and this layer's T and @)
  kFoxPro,        ///< FoxPro 2.x: dBase's types and the binary memos G and P
  kVisualFoxPro,  ///< field offsets in the descriptors, a 263-byte backlink behind them, binary memo pointers, I B Y T
                  ///< V Q W and NULL flags
};

struct TableVersion {
  uint8_t byte = 0;
  TableFamily family = TableFamily::kDbase;
  MemoFormat memo = MemoFormat::kNone;
};

/// The layout a version byte names: 0x03 (no memo file), 0x83 (dBase III
/// memo), 0x8B (dBase IV memo), 0xF5 (FoxPro 2.x) and 0x30, 0x31, 0x32
/// (Visual FoxPro); none for any other byte.
std::optional<TableVersion> DescribeVersion(uint8_t byte);

/// Whether a table of the family may hold a field of the type and length.
bool FamilyHolds(TableFamily family, FieldType type, uint32_t length);

/// Whether fields of the type point into the memo file.
bool PointsIntoMemo(FieldType type);

/// The extension of the memo file: "dbt" for dBase, "fpt" for FoxPro.
std::string_view MemoExtension(MemoFormat format);

}  // namespace quellar::table

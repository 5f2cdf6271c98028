// The DBT memo file beside a table with memo fields: 512-byte blocks, block 0
// the header with the next free block, each text stored from a block boundary
// and ended by 0x1A 0x1A.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "quellar/table/byte_sink.h"

namespace quellar::table {

class MemoFile {
 public:
  static constexpr uint32_t kBlockSize = 512;

  /// The 512-byte header: next free block, block size, "Ondarax" and a zero
  /// byte. A new memo file is this header alone, with next free block 1.
  static std::array<char, kBlockSize> EncodeHeader(uint32_t nextFreeBlock);
  /// Reads the next free block of an existing memo file; none when the file
  /// is too short for it or the block lies beyond the file's bytes
  /// (NextFreeBlockWithinFile), as in a damaged file.
  static std::optional<uint32_t> ReadNextFreeBlock(ByteSink& file);

  MemoFile(ByteSink& file, uint32_t nextFreeBlock)
      : file_(file), nextFree_(nextFreeBlock), storedEnd_(uint64_t{nextFreeBlock} * kBlockSize) {}

  /// What store did with a text.
  struct Stored {
    enum class Outcome {
      kStored,  ///< the text is in the file from `block` on, the header rewritten
      kFull,    ///< the next free block behind it would not fit the header's 32 bits: nothing written
      kFailed,  ///< a write failed; the next free block stays
    } outcome;
    uint32_t block = 0;
  };
  /// Stores a non-empty text at the next free block, then rewrites the header.
  Stored store(std::string_view text);

  /// After a failed write, with the file recovered, makes the file agree
  /// with itself without new space: when every text stored reached the file,
  /// the bytes behind the last one (a part of a text that failed) are cut off
  /// and the next free block stays; otherwise the texts that reached it are
  /// the first ones, and the next free block becomes the first behind its
  /// last byte. The header is rewritten. False when a write fails.
  bool agreeWithFile();

 private:
  ByteSink& file_;
  uint32_t nextFree_;
  uint64_t storedEnd_;   // the offset behind the last text stored (its end bytes included)
  std::string scratch_;  // the text and its two end bytes, so one write stores them
};

}  // namespace quellar::table

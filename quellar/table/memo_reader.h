// Reads the texts and binary values of a memo file back by their block
// numbers, in any of the three memo layouts; nothing a block says is taken
// beyond the end of the file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>

#include "quellar/table/file_source.h"
#include "quellar/table/table_version.h"

namespace quellar::table {

class MemoReader {
 public:
  /// Reads the header of an open memo file of `format`: the block size (512
  /// for dBase III; from the header for dBase IV, 512 when it says 0; from
  /// the big-endian header for FoxPro, which must not be 0). What is wrong
  /// when the header cannot hold.
  static std::variant<std::unique_ptr<MemoReader>, std::string> Open(std::unique_ptr<FileSource> file,
                                                                     MemoFormat format);

  /// Reads the value starting at `block` into `out`; false, with `fault`
  /// saying why, when the file contradicts it: a block in the header or past
  /// the end, a length beyond the end, a dBase III text with no end mark, an
  /// unknown FoxPro block type.
  ///
  /// A dBase III text ends at the first 0x1A 0x1A, at a 0x1A in the last
  /// byte of a block (whose pair the next text took), or, when the file ends
  /// before either, at its first lone 0x1A. A dBase IV block without its FF FF 08 00 mark
  /// is read as dBase III writes it.
  bool read(uint32_t block, std::string& out, std::string& fault);

  uint32_t blockSize() const { return blockSize_; }
  uint64_t fileSize() const { return file_->size(); }

 private:
  MemoReader(std::unique_ptr<FileSource> file, MemoFormat format, uint32_t blockSize, uint32_t headerSize)
      : file_(std::move(file)), format_(format), blockSize_(blockSize), headerSize_(headerSize) {}

  bool readMarked(uint64_t start, std::string& out, std::string& fault);

  std::unique_ptr<FileSource> file_;
  MemoFormat format_;
  uint32_t blockSize_;
  uint32_t headerSize_;
};

}  // namespace quellar::table

#include "quellar/table/memo_file.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "quellar/table/header_checks.h"

namespace quellar::table {
namespace {

constexpr char kSignature[8] = {'O', 'n', 'd', 'a', 'r', 'a', 'x', '\0'};
constexpr char kTextEnd = 0x1A;

void PutLe32(char* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

std::array<char, MemoFile::kBlockSize> MemoFile::EncodeHeader(uint32_t nextFreeBlock) {
  std::array<char, kBlockSize> header{};
  PutLe32(&header[0], nextFreeBlock);
  PutLe32(&header[4], kBlockSize);
  std::memcpy(&header[8], kSignature, sizeof kSignature);
  return header;
}

std::optional<uint32_t> MemoFile::ReadNextFreeBlock(ByteSink& file) {
  std::array<char, 4> bytes;
  if (!file.readAt(0, bytes)) return std::nullopt;
  uint32_t next = 0;
  for (int i = 0; i < 4; ++i) next |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[i])) << (8 * i);
  // Block 0 is the header, so a file that says 0 stores its first text at 1.
  if (next == 0) next = 1;
  // A block beyond the file would put the next text far out, or (near 2^32)
  // make its block number wrap onto the header.
  if (!NextFreeBlockWithinFile(next, kBlockSize, file.size())) return std::nullopt;
  return next;
}

MemoFile::Stored MemoFile::store(std::string_view text) {
  const uint32_t block = nextFree_;
  // (length + 512) div 512 blocks: the first end byte always lies inside
  // them, the second may spill into the next block, where the next text
  // overwrites it.
  const uint64_t next = block + (uint64_t{text.size()} + kBlockSize) / kBlockSize;
  // The header's next free block is a 32-bit number.
  if (next > UINT32_MAX) return {Stored::Outcome::kFull};
  scratch_.assign(text);
  scratch_.append(2, kTextEnd);
  if (!file_.writeAt(static_cast<uint64_t>(block) * kBlockSize, scratch_) ||
      !file_.writeAt(0, EncodeHeader(static_cast<uint32_t>(next)))) {
    return {Stored::Outcome::kFailed};
  }
  nextFree_ = static_cast<uint32_t>(next);
  storedEnd_ = static_cast<uint64_t>(block) * kBlockSize + scratch_.size();
  return {Stored::Outcome::kStored, block};
}

bool MemoFile::agreeWithFile() {
  const uint64_t size = file_.storedSize();
  bool cut = true;
  if (size > storedEnd_) {
    cut = file_.truncate(storedEnd_);
  } else if (size < storedEnd_) {
    // Texts reach the file in their order, so it holds the first ones
    // whole; a block with a byte of a later one is not free.
    nextFree_ = static_cast<uint32_t>(std::max<uint64_t>(1, (size + kBlockSize - 1) / kBlockSize));
    storedEnd_ = size;
  }
  return cut && file_.writeAt(0, EncodeHeader(nextFree_)) && file_.flush();
}

}  // namespace quellar::table

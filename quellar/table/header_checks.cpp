/*
 * Tests header values against the file's size by arithmetic alone.
 */
#include "quellar/table/header_checks.h"

namespace quellar::table {

bool RecordsWithinFile(uint32_t headerLength, uint32_t recordLength, uint32_t recordCount, uint64_t fileSize) {
  // At most 2^16 + 2^32 × 2^16 bytes: no overflow in 64 bits.
  return uint64_t{headerLength} + uint64_t{recordCount} * recordLength <= fileSize;
}

bool NextFreeBlockWithinFile(uint32_t nextFree, uint32_t blockSize, uint64_t fileSize) {
  if (nextFree == 0 || blockSize == 0) return false;
  // Rounds up to count a partly filled last block: 1025 bytes in blocks of 512 reach 3, so
  // nextFree 3 passes and 4 fails.
  const uint64_t blocksReached = fileSize / blockSize + (fileSize % blockSize != 0 ? 1 : 0);
  return nextFree <= blocksReached;
}

}  // namespace quellar::table

// What the header of an existing table or memo file may claim about the file
// it stands in: every open of such a file checks the claims it goes by
// against the file's size before trusting them.
#pragma once

#include <cstdint>

namespace quellar::table {

/// Whether a table file of `fileSize` bytes holds what its header claims: a
/// header of `headerLength` bytes followed by `recordCount` records of
/// `recordLength` bytes each.
bool RecordsWithinFile(uint32_t headerLength, uint32_t recordLength, uint32_t recordCount, uint64_t fileSize);

/// Whether a memo file of `fileSize` bytes in blocks of `blockSize` may have
/// `nextFree` as its next free block: not the header's block 0, and no
/// further out than the block behind the last one the file's bytes reach
/// into (a text's second end byte may lie in that last one).
bool NextFreeBlockWithinFile(uint32_t nextFree, uint32_t blockSize, uint64_t fileSize);

}  // namespace quellar::table

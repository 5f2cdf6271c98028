// Memo texts: the memo header, block numbers and the next free block, the
// two end bytes, texts on block boundaries, empty texts, 4-byte memo fields,
// and that texts reach the memo file when stored.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "quellar/table/memo_file.h"
#include "tests/table/memory_sink.h"
#include "tests/table/memory_table.h"
#include "tests/table/table_test_support.h"

namespace quellar::table::test {
namespace {

std::string MemoHeader(uint32_t nextFree) {
  std::string h;
  for (int i = 0; i < 4; ++i) h += static_cast<char>((nextFree >> (8 * i)) & 0xFF);
  h += std::string("\x00\x02\x00\x00", 4);  // block size 512
  h += std::string("Ondarax\0", 8);
  return h + std::string(512 - 16, '\0');
}

TEST(MemoFile, HeaderOfANewFile) {
  const auto header = MemoFile::EncodeHeader(1);
  EXPECT_EQ(std::string(header.begin(), header.end()), MemoHeader(1));
}

TEST(MemoFile, TheFirstTextOf600Bytes) {
  MemoryTable t(Structure({{"notes", "M", 10, 0}}));
  const std::string text(600, 'x');
  ASSERT_TRUE(t.writer->append());
  ASSERT_EQ(t.writer->store(1, Value(text)), StoreStatus::kStored);
  // In the memo file at once, while the record still waits in memory.
  EXPECT_EQ(*t.memo, MemoHeader(3) + text + "\x1A\x1A");
  EXPECT_EQ(t.memo->substr(512, 600), text);
  EXPECT_EQ(t.memo->substr(1112, 2), "\x1A\x1A");
  ASSERT_TRUE(t.writer->close(kTableDay));
  EXPECT_EQ(t.field(1, 1), "         1");
}

TEST(MemoFile, BlocksFollowTheTextLengths) {
  MemoryTable t(Structure({{"notes", "M", 10, 0}}));
  struct Case {
    size_t length;
    char fill;
    const char* field;       // the block number as the record holds it
    uint32_t nextFreeAfter;  // in the memo header after the store
  };
  const Case cases[] = {
      {1, 'a', "         1", 2},    {510, 'b', "         2", 3},
      {511, 'c', "         3", 4},                              // its second 0x1A falls into block 4...
      {512, 'd', "         4", 6},                              // ...and this text overwrites it
      {1023, 'e', "         6", 8}, {0, '-', "          ", 8},  // an empty text takes no block
      {5, 'f', "         8", 9},
  };
  std::string expected = MemoHeader(1);
  auto place = [&expected](size_t offset, const std::string& bytes) {
    if (expected.size() < offset + bytes.size()) expected.resize(offset + bytes.size(), '\0');
    expected.replace(offset, bytes.size(), bytes);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    ASSERT_TRUE(t.writer->append());
    const std::string text(c.length, c.fill);
    ASSERT_EQ(t.writer->store(1, Value(text)), StoreStatus::kStored);
    if (c.length > 0) place(std::stoul(c.field) * 512, text + "\x1A\x1A");
    place(0, MemoHeader(c.nextFreeAfter));
    EXPECT_EQ(*t.memo, expected);
  }
  ASSERT_TRUE(t.writer->close(kTableDay));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(t.field(static_cast<uint32_t>(i + 1), 1), cases[i].field);
  }
  EXPECT_EQ(t.memo->substr(4 * 512, 1), "d");
}

TEST(MemoFile, FourByteFieldsHoldTheBlockAsANumber) {
  MemoryTable t(Structure({{"m4", "M", 4, 0}, {"m", "M", 10, 0}}));
  ASSERT_TRUE(t.writer->append());
  ASSERT_EQ(t.writer->store(2, Value(std::string(700, 'z'))), StoreStatus::kStored);  // blocks 1 and 2
  ASSERT_EQ(t.writer->store(1, Value("short")), StoreStatus::kStored);                // block 3
  ASSERT_TRUE(t.writer->append());
  ASSERT_EQ(t.writer->store(1, Value("")), StoreStatus::kStored);
  ASSERT_TRUE(t.writer->close(kTableDay));
  EXPECT_EQ(t.record(1), std::string(" \x03\x00\x00\x00", 5) + "         1");
  EXPECT_EQ(t.record(2), std::string(5, '\0').replace(0, 1, " ") + std::string(10, ' '));
  EXPECT_EQ(t.memo->substr(3 * 512, 7), "short\x1A\x1A");
}

// A text that cannot be written ends the table at the records before the
// one it was stored into; the memo header counts the texts stored.
TEST(MemoFile, AFailedMemoWriteEndsTheTableAtTheRecordsBeforeIt) {
  MemoryTable t(Structure({{"notes", "M", 10, 0}}));
  ASSERT_TRUE(t.writer->append());
  ASSERT_EQ(t.writer->store(1, Value("first")), StoreStatus::kStored);
  t.memoSink().failFromWrite(t.memoSink().writes() + 1);
  EXPECT_EQ(t.writer->store(1, Value("second")), StoreStatus::kMemoWriteFailed);
  EXPECT_EQ(t.writer->refusal(), (DbfWriter::Refusal{true, ENOSPC}));
  EXPECT_TRUE(t.writer->failed());
  t.memoSink().failFromWrite(0);
  EXPECT_FALSE(t.writer->append());
  EXPECT_FALSE(t.writer->close(kTableDay));
  EXPECT_EQ(Le32(*t.table, 4), 0u);
  EXPECT_EQ(t.table->back(), '\x1A');
  // "first" went to block 1 before the failure; its header write did too.
  EXPECT_EQ(t.memo->substr(0, 4), std::string("\x02\x00\x00\x00", 4));
  EXPECT_EQ(t.memo->substr(512), "first\x1A\x1A");
}

// The header's next free block is a 32-bit number: a text whose blocks
// would pass its last value is refused before anything is written.
TEST(MemoFile, ATextPastTheLastBlockIsRefusedUnwritten) {
  struct Case {
    uint32_t nextFree;
    size_t length;
  };
  const Case cases[] = {{UINT32_MAX, 1}, {UINT32_MAX, 511}, {UINT32_MAX - 1, 512}, {UINT32_MAX - 2, 1024}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nextFree);
    SCOPED_TRACE(c.length);
    auto bytes = std::make_shared<std::string>(MemoHeader(c.nextFree));
    MemorySink sink(bytes);
    MemoFile memo(sink, c.nextFree);
    EXPECT_EQ(memo.store(std::string(c.length, 'x')).outcome, MemoFile::Stored::Outcome::kFull);
    EXPECT_EQ(sink.writes(), 0);
    EXPECT_EQ(*bytes, MemoHeader(c.nextFree));
  }
}

}  // namespace
}  // namespace quellar::table::test

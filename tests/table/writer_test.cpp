// The writer over memory: records one step late with one write each, the
// header rewritten only at close, the closing 0x1A and cut, appending behind
// existing records, and a failed write that never leaves a count claiming a
// record the file lacks.
#include <gtest/gtest.h>

#include <string>

#include "quellar/table/dbf_header.h"
#include "tests/table/memory_table.h"
#include "tests/table/table_test_support.h"

namespace quellar::table::test {
namespace {

const Date kCloseDay = Date::FromYmd(2027, 3, 4);

Value TwoFields() { return Structure({{"code", "C", 3, 0}, {"qty", "N", 4, 1}}); }

void FillRecord(DbfWriter& writer, const char* code, double qty) {
  ASSERT_TRUE(writer.append());
  ASSERT_EQ(writer.store(1, Value(code)), StoreStatus::kStored);
  ASSERT_EQ(writer.store(2, Value(Number::Real(qty, 1))), StoreStatus::kStored);
}

TEST(Writer, RecordsAreWrittenOneStepLate) {
  MemoryTable t(TwoFields());
  const std::string created = *t.table;
  FillRecord(*t.writer, "abc", 1.5);
  EXPECT_EQ(*t.table, created);  // the first record waits in memory
  FillRecord(*t.writer, "de", -2);
  // The first record overwrote the 0x1A; the header still says 0 records.
  EXPECT_EQ(*t.table, created.substr(0, created.size() - 1) + " abc 1.5");
  EXPECT_EQ(Le32(*t.table, 4), 0u);
}

TEST(Writer, CloseWritesTheWholeTable) {
  MemoryTable t(TwoFields());
  const std::string created = *t.table;
  FillRecord(*t.writer, "abc", 1.5);
  FillRecord(*t.writer, "de", -2);
  ASSERT_TRUE(t.writer->close(kCloseDay));
  std::string expected = created.substr(0, created.size() - 1) + " abc 1.5" + " de -2.0" + "\x1A";
  expected[1] = 127;  // 2027
  expected[2] = 3;
  expected[3] = 4;
  expected[4] = 2;
  EXPECT_EQ(*t.table, expected);
  EXPECT_TRUE(t.tableSink().closed());
}

TEST(Writer, OneWritePerRecordAndTheHeaderOnlyAtClose) {
  MemoryTable t(TwoFields());
  for (int i = 0; i < 100; ++i) FillRecord(*t.writer, "r", i);
  EXPECT_EQ(t.tableSink().writes(), 99);
  ASSERT_TRUE(t.writer->close(kCloseDay));
  EXPECT_EQ(t.tableSink().writes(), 100 + 2);  // the last record, 0x1A, the header
  EXPECT_EQ(t.table->size(), 98u + 100 * 8 + 1);
}

TEST(Writer, CloseCutsWhatLiesBehindTheRecords) {
  MemoryTable t(TwoFields());
  t.table->append(5000, 'g');  // whatever a previous life of the file left there
  FillRecord(*t.writer, "abc", 1);
  ASSERT_TRUE(t.writer->close(kCloseDay));
  EXPECT_EQ(t.table->size(), 98u + 8 + 1);
  EXPECT_EQ(t.table->back(), '\x1A');
}

TEST(Writer, AppendsBehindTheRecordsAlreadyThere) {
  MemoryTable first(TwoFields());
  FillRecord(*first.writer, "one", 1);
  FillRecord(*first.writer, "two", 2);
  ASSERT_TRUE(first.writer->close(kCloseDay));

  auto sink = std::make_unique<MemorySink>(first.table);
  std::optional<TableFacts> facts = DecodeTable(*sink);
  ASSERT_TRUE(facts.has_value());
  EXPECT_EQ(facts->recordCount, 2u);
  EXPECT_EQ(facts->layout.fields, first.writer->layout().fields);
  DbfWriter again(std::move(facts->layout), facts->recordCount, std::move(sink), nullptr, 0);
  FillRecord(again, "thr", 3);
  ASSERT_TRUE(again.close(kCloseDay));
  EXPECT_EQ(Le32(*first.table, 4), 3u);
  EXPECT_EQ(first.table->substr(98), " one 1.0 two 2.0 thr 3.0\x1A");
}

TEST(Writer, ANonTableIsNotDecoded) {
  MemoryTable good(TwoFields());
  ASSERT_TRUE(good.writer->close(kCloseDay));
  const std::string table = *good.table;
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"empty", ""},
      {"short", table.substr(0, 20)},
      {"version", std::string(1, '\x30') + table.substr(1)},
      {"type letter", table.substr(0, 43) + "X" + table.substr(44)},
      {"record length", table.substr(0, 10) + "\x09" + table.substr(11)},
      {"claims a record", table.substr(0, 4) + "\x01" + table.substr(5)},
      {"no 0x0D", table.substr(0, 96) + "\x01" + table.substr(97)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemorySink sink(std::make_shared<std::string>(c.bytes));
    EXPECT_FALSE(DecodeTable(sink).has_value());
  }
}

TEST(Writer, ClosingForASignalDropsThePendingRecord) {
  MemoryTable t(TwoFields());
  FillRecord(*t.writer, "one", 1);
  FillRecord(*t.writer, "two", 2);
  ASSERT_TRUE(t.writer->close(kCloseDay, DbfWriter::Pending::kDrop));
  EXPECT_EQ(Le32(*t.table, 4), 1u);
  EXPECT_EQ(t.table->substr(98), " one 1.0\x1A");
}

TEST(Writer, AFailedRecordWriteEndsTheTableAtTheRecordsBeforeIt) {
  MemoryTable t(TwoFields());
  FillRecord(*t.writer, "one", 1);
  t.tableSink().failFromWrite(1);
  EXPECT_FALSE(t.writer->append());  // "one" cannot be written
  EXPECT_EQ(t.writer->refusal(), (DbfWriter::Refusal{false, ENOSPC}));
  t.tableSink().failFromWrite(0);
  // Nothing is written any more: no record starts, no value is taken.
  EXPECT_FALSE(t.writer->append());
  EXPECT_EQ(t.writer->store(1, Value("two")), StoreStatus::kNoField);
  EXPECT_FALSE(t.writer->close(kCloseDay));
  EXPECT_EQ(Le32(*t.table, 4), 0u);
  EXPECT_EQ(t.table->size(), 99u);
  EXPECT_EQ(t.table->back(), '\x1A');
}

TEST(Writer, AFailedCloseIsReported) {
  MemoryTable t(TwoFields());
  FillRecord(*t.writer, "one", 1);
  t.tableSink().failFromWrite(1);
  EXPECT_FALSE(t.writer->close(kCloseDay));
  EXPECT_FALSE(t.writer->isOpen());
  EXPECT_TRUE(t.writer->close(kCloseDay));  // a closed writer has nothing left to do
}

TEST(Writer, ADestroyedWriterClosesItsTable) {
  MemoryTable t(TwoFields());
  FillRecord(*t.writer, "one", 1);
  t.writer.reset();
  EXPECT_EQ(Le32(*t.table, 4), 1u);
  EXPECT_EQ(t.table->back(), '\x1A');
}

}  // namespace
}  // namespace quellar::table::test

// The reader over tables this layer writes, over tables larger than one
// piece of records, and beside a writer that holds the table.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "quellar/table/dbf_reader.h"
#include "quellar/table/file_sink.h"
#include "quellar/table/work_areas.h"
#include "tests/support/run_command.h"
#include "tests/support/table_rows.h"
#include "tests/support/temp_dir.h"
#include "tests/table/table_fixture.h"
#include "tests/table/table_test_support.h"

namespace quellar::table::test {
namespace {

using quellar::test::ReadTableRows;
using quellar::test::TableRow;

class Reader : public ::testing::Test {
 protected:
  void TearDown() override { CloseAllTables(); }
  quellar::test::TempDir dir;
  RecordingErrorHandler errors;
};

TEST_F(Reader, ReadsWhatTheLayerWrote) {
  const std::string file = (dir / "written.dbf").string();
  ASSERT_TRUE(CreateTable(file,
                          Structure({{"name", "C", 300, 0},
                                     {"amount", "N", 12, 2},
                                     {"born", "D", 8, 0},
                                     {"ok", "L", 1, 0},
                                     {"note", "M", 10, 0},
                                     {"block", "M", 4, 0},
                                     {"at", "T", 4, 0},
                                     {"stamp", "T", 8, 0}}),
                          kDefaultDriver, 0xC9));
  ASSERT_TRUE(Open(file, "W"));
  const std::vector<std::vector<Value>> rows = {
      {Value(std::string(299, 'x') + "y"), Value::Real(-1234.5, 1), Value(Date::FromYmd(1990, 5, 17)), Value(true),
       Value(std::string("memo\x1A\0text", 10)), Value(std::string(700, 'b'))},
      {Value(" lead"), Value(0), Value(Date()), Value(false), Value(""), Value("")},
  };
  for (const auto& row : rows) {
    ASSERT_TRUE(Append());
    for (size_t i = 0; i < row.size(); ++i) ASSERT_TRUE(Store(i + 1, row[i]));
  }
  ASSERT_TRUE(Close());

  const auto read = ReadTableRows(file);
  const std::vector<TableRow> expected = {
      {false,
       {std::string(299, 'x') + "y", "-1234.50", "1990-05-17", "1", std::string("memo\x1A\0text", 10),
        std::string(700, 'b'), std::nullopt, std::nullopt}},
      {false, {" lead", "0.00", std::nullopt, "0", std::nullopt, std::nullopt, std::nullopt, std::nullopt}},
  };
  EXPECT_EQ(read, expected);
  const auto reader = DbfReader::Open(file);
  ASSERT_TRUE(reader);
  EXPECT_EQ(reader->layout().languageDriver, 0xC9);
  EXPECT_EQ(reader->layout().version.byte, 0x83);
  EXPECT_TRUE(errors.records().empty());
}

// A text one byte short of filling its blocks has its second end mark in
// the next block, where the next text overwrites it: it ends at the first
// mark, in the last byte of its block, as the texts around it end at their
// pairs and a lone mark elsewhere stays a byte of its text.
TEST_F(Reader, ATextOneByteShortOfItsBlocksEndsAtTheBlocksEnd) {
  const std::string file = (dir / "marks.dbf").string();
  ASSERT_TRUE(CreateTable(file, Structure({{"note", "M", 10, 0}}), kDefaultDriver));
  ASSERT_TRUE(Open(file, "W"));
  const std::vector<std::string> texts = {
      std::string(511, 'a'),  std::string(1023, 'b'),         std::string(300, 'c') + "\x1A" + std::string(210, 'c'),
      std::string(4095, 'd'), "\x1A" + std::string(510, 'e'), "last"};
  for (const std::string& text : texts) {
    ASSERT_TRUE(Append());
    ASSERT_TRUE(Store(1, Value(text)));
  }
  ASSERT_TRUE(Close());
  std::vector<TableRow> expected;
  for (const std::string& text : texts) expected.push_back({false, {text}});
  EXPECT_EQ(ReadTableRows(file), expected);
  EXPECT_TRUE(errors.records().empty());
}

// Records beyond several pieces, memo texts among them, and deleted ones:
// each read back with its own values, in order.
TEST_F(Reader, StreamsTablesOfManyPieces) {
  constexpr int kRecords = 40000;  // 25-byte records: about four pieces
  const auto text = [](int i) { return "r" + std::to_string(i * 7919 % 100003); };
  FixtureMemo memo(FixtureMemoFormat::kDbase4);
  FixtureTable t;
  t.version = 0x8B;
  t.fields = {{"ID", 'N', 7}, {"TEXT", 'C', 7}, {"NOTE", 'M', 10}};
  for (int i = 1; i <= kRecords; ++i) {
    const std::string note =
        i % 97 == 0 ? std::to_string(memo.add(std::string(static_cast<size_t>(i % 1000), 'n'))) : "";
    t.add({Pad(std::to_string(i), 7, true), Pad(text(i), 7), Pad(note, 10, true)}, i % 13 == 0);
  }
  const std::string file = (dir / "many.dbf").string();
  WriteFile(file, t.bytes());
  WriteFile(dir / "many.dbt", memo.bytes());

  const auto reader = DbfReader::Open(file);
  ASSERT_TRUE(reader);
  int count = 0;
  while (reader->next()) {
    const int i = ++count;
    ASSERT_EQ(reader->recordNumber(), static_cast<uint32_t>(i));
    ASSERT_EQ(reader->deleted(), i % 13 == 0) << i;
    ASSERT_EQ(reader->value(0), std::to_string(i));
    ASSERT_EQ(reader->value(1), text(i));
    const auto note = reader->value(2);
    if (i % 97 == 0 && i % 1000 != 0) {
      ASSERT_EQ(note, std::string(static_cast<size_t>(i % 1000), 'n')) << i;
    } else if (i % 97 != 0) {
      ASSERT_EQ(note, std::nullopt) << i;
    }
  }
  EXPECT_EQ(count, kRecords);
  EXPECT_FALSE(reader->failed());
  EXPECT_TRUE(errors.records().empty());
}

TEST_F(Reader, IsRefusedATableAWriterHolds) {
  const std::string file = (dir / "held.dbf").string();
  ASSERT_TRUE(CreateTable(file, Structure({{"name", "C", 5, 0}})));
  ASSERT_TRUE(Open(file, "H"));
  EXPECT_EQ(DbfReader::Open(file), nullptr);
  EXPECT_EQ(errors.records(), std::vector<ErrorRecord>{TableRecord("DBFNTX", 1001, "Open error", "", file,
                                                                   kSharingViolation, true, true, ErrorKind::kOpen)});
  ASSERT_TRUE(Close());
  errors.clear();

  // Readers share the table, and hold a writer off.
  const auto first = DbfReader::Open(file);
  const auto second = DbfReader::Open(file);
  EXPECT_TRUE(first && second);
  EXPECT_FALSE(Open(file, "H"));
  ASSERT_EQ(errors.records().size(), 1u);
  EXPECT_EQ(errors.records()[0].osCode, kSharingViolation);
}

}  // namespace
}  // namespace quellar::table::test

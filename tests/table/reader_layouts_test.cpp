// The reader over every table layout it knows, each built from its published
// layout with every field type it holds, and read by python3-dbfread as well:
// both must give the same values.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "quellar/table/dbf_reader.h"
#include "tests/support/run_command.h"
#include "tests/support/table_rows.h"
#include "tests/support/temp_dir.h"
#include "tests/table/table_fixture.h"
#include "tests/table/table_test_support.h"

namespace quellar::table::test {
namespace {

using quellar::test::PythonOutput;
using quellar::test::ReadTableRows;
using quellar::test::TableRow;
constexpr std::nullopt_t NUL = std::nullopt;

std::string Repeat(std::string_view text, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += text;
  return out;
}

// Every byte value once, in order.
std::string AllBytes() {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  return bytes;
}

std::string AllBytesHex() {
  std::string hex;
  for (int b = 0; b < 256; ++b) hex += "0123456789abcdef"[b >> 4] + std::string(1, "0123456789abcdef"[b & 15]);
  return hex;
}

// Each record as dbfread gives it: live records, then deleted ones marked
// so; dates and times in ISO form, binary values as hex, texts as latin-1
// (byte for byte).
constexpr const char* kDbfReadRecords = R"(
import datetime, decimal, json, sys, dbfread
table = dbfread.DBF(sys.argv[1], encoding='latin-1', load=True)
def plain(v):
    if isinstance(v, (datetime.date, datetime.datetime)): return v.isoformat()
    if isinstance(v, bytes): return 'hex:' + v.hex()
    if isinstance(v, decimal.Decimal): return str(v)
    return v
for record in table.records: print(json.dumps([plain(v) for v in record.values()]))
for record in table.deleted: print('deleted', json.dumps([plain(v) for v in record.values()]))
)";

struct Layout {
  const char* name;
  // Builds the table (and its memo file, when it has one) into the files
  // named; returns the table file's name.
  std::function<void(FixtureTable&, std::optional<FixtureMemo>&)> build;
  const char* memoExtension;  // "" without a memo file
  std::vector<TableRow> rows;
  std::optional<std::string> dbfRead;  // none where dbfread cannot read the table
};

std::vector<Layout> Layouts() {
  return {
      {"dBase III without memo",
       [](FixtureTable& t, std::optional<FixtureMemo>&) {
         t.version = 0x03;
         t.languageDriver = 0x03;
         t.fields = {{"NAME", 'C', 10}, {"AMOUNT", 'N', 8, 2}, {"RATIO", 'F', 10, 3}, {"BORN", 'D', 8}, {"OK", 'L', 1}};
         t.add({Pad("Ann", 10), Pad("1234.50", 8, true), Pad("-0.125", 10, true), "19900517", "T"});
         t.add({Pad("", 10), Pad("", 8), Pad("", 10), Pad("", 8), "?"});
         t.add({Pad(" Bob\xE9", 10), "********", Pad("1.5E+10", 10, true), "00000000", "n"}, true);
       },
       "",
       {{false, {"Ann", "1234.50", "-0.125", "1990-05-17", "1"}},
        {false, {"", NUL, NUL, NUL, NUL}},
        {true, {" Bob\xE9", NUL, "1.5E+10", NUL, "0"}}},
       "[\"Ann\", 1234.5, -0.125, \"1990-05-17\", true]\n"
       "[\"\", null, null, null, null]\n"
       "deleted [\" Bob\\u00e9\", null, 15000000000.0, null, false]\n"},
      {"dBase III with memo",
       [](FixtureTable& t, std::optional<FixtureMemo>& memo) {
         t.version = 0x83;
         memo.emplace(FixtureMemoFormat::kDbase3);
         t.fields = {{"ID", 'N', 3}, {"NOTE", 'M', 10}};
         // A lone 0x1A inside a text is no end mark.
         const std::string longText = std::string(300, 'm') + "\x1A" + std::string(299, 'm');
         t.add({Pad("1", 3, true), Pad(std::to_string(memo->add("first\r\nsecond")), 10, true)});
         t.add({Pad("2", 3, true), Pad("", 10)});
         t.add({Pad("3", 3, true), Pad(std::to_string(memo->add(longText)), 10, true)});
       },
       "dbt",
       {{false, {"1", "first\r\nsecond"}},
        {false, {"2", NUL}},
        {false, {"3", std::string(300, 'm') + "\x1A" + std::string(299, 'm')}}},
       // dbfread ends a text at its first 0x1A.
       "[1, \"first\\r\\nsecond\"]\n"
       "[2, null]\n"
       "[3, \"" +
           std::string(300, 'm') + "\"]\n"},
      {"dBase IV with memo",
       [](FixtureTable& t, std::optional<FixtureMemo>& memo) {
         t.version = 0x8B;
         memo.emplace(FixtureMemoFormat::kDbase4);
         t.fields = {{"ID", 'N', 3}, {"NOTE", 'M', 10}};
         t.add({Pad("1", 3, true), Pad(std::to_string(memo->add("dBase IV\x1A\x1A text")), 10, true)});
         t.add({Pad("2", 3, true), Pad(std::to_string(memo->add(std::string(1000, 'x'))), 10, true)});
       },
       "dbt",
       {{false, {"1", "dBase IV\x1A\x1A text"}}, {false, {"2", std::string(1000, 'x')}}},
       // dbfread takes the length for the text's alone, which the published
       // layout counts with the block's eight header bytes, and so reads
       // eight bytes past each text: here the zeros that fill its block.
       "[1, \"dBase IV\\u001a\\u001a text" + Repeat("\\u0000", 8) +
           "\"]\n"
           "[2, \"" +
           std::string(1000, 'x') + Repeat("\\u0000", 8) + "\"]\n"},
      {"FoxPro 2.x",
       [](FixtureTable& t, std::optional<FixtureMemo>& memo) {
         t.version = 0xF5;
         t.languageDriver = 0xC9;
         memo.emplace(FixtureMemoFormat::kFoxPro, 64);
         t.fields = {{"NAME", 'C', 6}, {"NOTE", 'M', 10}, {"OBJ", 'G', 10}, {"PIC", 'P', 10}};
         t.add({Pad("Ann", 6), Pad(std::to_string(memo->add("fox memo")), 10, true),
                Pad(std::to_string(memo->add(AllBytes(), 2)), 10, true),
                Pad(std::to_string(memo->add("\x89PNG", 0)), 10, true)});
         t.add({Pad("Bob", 6), Pad("", 10), Pad("", 10), Pad("", 10)}, true);
       },
       "fpt",
       {{false, {"Ann", "fox memo", AllBytes(), "\x89PNG"}}, {true, {"Bob", NUL, NUL, NUL}}},
       "[\"Ann\", \"fox memo\", \"hex:" + AllBytesHex() +
           "\", \"hex:89504e47\"]\n"
           "deleted [\"Bob\", null, null, null]\n"},
      {"Visual FoxPro",
       [](FixtureTable& t, std::optional<FixtureMemo>& memo) {
         t.version = 0x30;
         memo.emplace(FixtureMemoFormat::kFoxPro, 64);
         t.fields = {{"NAME", 'C', 6}, {"QTY", 'I', 4}, {"PRICE", 'B', 8, 2}, {"COST", 'Y', 8}, {"AT", 'T', 8},
                     {"DAY", 'D', 8},  {"OK", 'L', 1},  {"NOTE", 'M', 4},     {"OBJ", 'G', 4}};
         // 2459581 is 2022-01-01 in the Julian day count.
         t.add({Pad("Ann", 6), LeBytes(static_cast<uint32_t>(-42), 4), DoubleBytes(0.1),
                LeBytes(static_cast<uint64_t>(-123400), 8),
                LeBytes(2459581, 4) + LeBytes((13 * 3600 + 14 * 60 + 15) * 1000, 4), "20220101", "T",
                LeBytes(memo->add("visual memo"), 4), LeBytes(memo->add(std::string("\0\1\2", 3), 2), 4)});
         t.add({Pad("", 6), LeBytes(2147483647, 4), DoubleBytes(-1e300), LeBytes(INT64_MAX, 8), std::string(8, '\0'),
                Pad("", 8), "F", LeBytes(0, 4), LeBytes(0, 4)});
       },
       "fpt",
       {{false,
         {"Ann", "-42", "0.1", "-12.3400", "2022-01-01 13:14:15", "2022-01-01", "1", "visual memo",
          std::string("\0\1\2", 3)}},
        {false, {"", "2147483647", "-1e+300", "922337203685477.5807", NUL, NUL, "0", NUL, NUL}}},
       "[\"Ann\", -42, 0.1, \"-12.34\", \"2022-01-01T13:14:15\", \"2022-01-01\", true, \"visual memo\", "
       "\"hex:000102\"]\n"
       "[\"\", 2147483647, -1e+300, \"922337203685477.5807\", null, null, false, null, null]\n"},
      {"Visual FoxPro with autoincrement",
       [](FixtureTable& t, std::optional<FixtureMemo>&) {
         t.version = 0x31;
         t.fields = {{"ID", 'I', 4, 0, 0x0C}, {"NAME", 'C', 5}};
         t.add({LeBytes(1, 4), Pad("one", 5)});
         t.add({LeBytes(2, 4), Pad("two", 5)});
       },
       "",
       {{false, {"1", "one"}}, {false, {"2", "two"}}},
       "[1, \"one\"]\n[2, \"two\"]\n"},
      {"Visual FoxPro with varchar and NULL",
       [](FixtureTable& t, std::optional<FixtureMemo>&) {
         t.version = 0x32;
         // Bits: VNAME 0 (length used), 1 (NULL); CODE 2 (NULL); N 3 (NULL).
         t.fields = {{"VNAME", 'V', 10, 0, 0x02},
                     {"CODE", 'C', 4, 0, 0x02},
                     {"N", 'I', 4, 0, 0x02},
                     {"_NullFlags", '0', 1, 0, 0x05}};
         t.add({std::string("abc\0\0\0\0\0\0\x03", 10), Pad("X", 4), LeBytes(7, 4), std::string(1, '\x01')});
         t.add({"0123456789", Pad("", 4), LeBytes(0, 4), std::string(1, '\x0C')});
         t.add({std::string(10, '\0'), Pad("Y", 4), LeBytes(0, 4), std::string(1, '\x02')});
       },
       "",
       {{false, {"abc", "X", "7"}}, {false, {"0123456789", NUL, NUL}}, {false, {NUL, "Y", "0"}}},
       // dbfread reads V fields and the NULL flags as bytes, without their meaning.
       "[\"abc\\u0000\\u0000\\u0000\\u0000\\u0000\\u0000\\u0003\", \"X\", 7, \"hex:01\"]\n"
       "[\"0123456789\", \"\", 0, \"hex:0c\"]\n"
       "[\"\", \"Y\", 0, \"hex:02\"]\n"},
      // dbfread knows no Q fields, so only the layout speaks for these.
      {"Visual FoxPro with varbinary",
       [](FixtureTable& t, std::optional<FixtureMemo>&) {
         t.version = 0x32;
         // Bits: RAW 0 (length used); COST 1 (NULL).
         t.fields = {{"RAW", 'Q', 6, 0, 0x04}, {"COST", 'Y', 8, 0, 0x02}, {"_NullFlags", '0', 1, 0, 0x05}};
         t.add({std::string("\x01\x02\0\0\0\x02", 6), LeBytes(5, 8), std::string(1, '\x03')});
         t.add({"\xFF\xFE\xFD\xFC\xFB\xFA", LeBytes(5, 8), std::string(1, '\x00')});
       },
       "",
       {{false, {std::string("\x01\x02", 2), NUL}}, {false, {"\xFF\xFE\xFD\xFC\xFB\xFA", "0.0005"}}},
       std::nullopt},
  };
}

class ReaderLayouts : public ::testing::TestWithParam<size_t> {
 protected:
  quellar::test::TempDir dir;
  RecordingErrorHandler errors;
};

TEST_P(ReaderLayouts, ReadsWhatDbfReadReads) {
  const Layout layout = Layouts()[GetParam()];
  SCOPED_TRACE(layout.name);
  FixtureTable table;
  std::optional<FixtureMemo> memo;
  layout.build(table, memo);
  const std::string file = (dir / "fixture.dbf").string();
  WriteFile(file, table.bytes());
  if (memo) WriteFile((dir / (std::string("fixture.") + layout.memoExtension)).string(), memo->bytes());

  EXPECT_EQ(ReadTableRows(file), layout.rows);
  EXPECT_TRUE(errors.records().empty());
  if (layout.dbfRead) {
    EXPECT_EQ(PythonOutput(kDbfReadRecords, {file}), *layout.dbfRead);
  }
}

INSTANTIATE_TEST_SUITE_P(AllLayouts, ReaderLayouts, ::testing::Range<size_t>(0, Layouts().size()));

}  // namespace
}  // namespace quellar::table::test

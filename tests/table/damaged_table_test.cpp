// Damaged and cut tables and memo files: the reader refuses each with the
// layer's open error (the header contradicts the file) or read error (a
// record or memo does), naming the file and what is wrong, and reads
// nothing past the damage.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "quellar/table/dbf_reader.h"
#include "tests/support/table_rows.h"
#include "tests/support/temp_dir.h"
#include "tests/table/table_fixture.h"
#include "tests/table/table_test_support.h"

namespace quellar::table::test {
namespace {

using quellar::test::TableRow;

// Overwrites bytes in place with a text of the same length, so the size and the offsets behind it
// stay as they were. The range must lie inside `bytes`: near the end, `replace` takes out fewer
// bytes than it puts in and the string grows, and a start past the end throws.
void Put(std::string& bytes, size_t at, std::string_view with) { bytes.replace(at, with.size(), with); }

// The bytes of a table and its memo file, held in memory so that a damage can change them before
// they reach the disk. An empty `memo` means that no memo file is written.
struct Files {
  std::string table;
  std::string memo;
  // Without the dot. The reader is given the table's path alone, so the test must write the memo
  // file under the same stem with this extension.
  const char* memoExtension;
};

// dBase III with a memo file. Descriptors at 32 (ID N 3), 64 (BORN D 8), 96
// (OK L 1), 128 (NOTE M 10), the end mark at 160; header length 162,
// records of 23 bytes at 162, 185 and 208: flag, ID +1, BORN +4, OK +12,
// NOTE +13. Memo texts at blocks 1 and 2 (600 bytes, into block 3).
Files Dbase() {
  FixtureMemo memo(FixtureMemoFormat::kDbase3);
  FixtureTable t;
  t.version = 0x83;
  t.fields = {{"ID", 'N', 3}, {"BORN", 'D', 8}, {"OK", 'L', 1}, {"NOTE", 'M', 10}};
  // Blocks are handed out in the order of the `add` calls, so the order of the records decides
  // them: "one" takes block 1, and the 600 bytes of the third record take block 2.
  t.add({Pad("1", 3, true), "19900517", "T", Pad(std::to_string(memo.add("one")), 10, true)});
  // Blank dates and memo fields are good values, as is the "?" of the next record:
  // DamagedTableBases reads them without an error.
  t.add({Pad("2", 3, true), Pad("", 8), "F", Pad("", 10)});
  t.add({Pad("3", 3, true), "20261221", "?", Pad(std::to_string(memo.add(std::string(600, 'x'))), 10, true)});
  // The table comes to 162 + 3 × 23 + 1 closing byte = 232 bytes, the size quoted by the case
  // whose header length is past the end.
  return {t.bytes(), memo.bytes(), "dbt"};
}

// FoxPro 2.x with memo blocks of 64 bytes: the header takes blocks 0 to 7,
// the first text is at block 8 (offset 512). Records of 15 bytes at 98.
Files FoxPro() {
  FixtureMemo memo(FixtureMemoFormat::kFoxPro, 64);
  FixtureTable t;
  t.version = 0xF5;
  t.fields = {{"NAME", 'C', 4}, {"NOTE", 'M', 10}};
  // A FoxPro memo starts with a 4-byte type and a 4-byte length, both big-endian, ahead of its
  // text. For block 8 these lie at 512 and 516, where two of the damages strike.
  t.add({Pad("Ann", 4), Pad(std::to_string(memo.add("fox")), 10, true)});
  return {t.bytes(), memo.bytes(), "fpt"};
}

// Visual FoxPro: NAME C 6 at 1, QTY I 4 at 7, CODE V 5 at 11 (length bit 0),
// _NullFlags at 16; descriptors at 32, 64, 96 and 128, the end mark at 160,
// header length 424, records of 17 bytes at 424.
Files Visual() {
  FixtureTable t;
  t.version = 0x30;
  t.fields = {{"NAME", 'C', 6}, {"QTY", 'I', 4}, {"CODE", 'V', 5}, {"_NullFlags", '0', 1, 0, 0x05}};
  // The last byte of CODE is the length used, 2 for "ab", and it counts because bit 0 of
  // _NullFlags is set. It lies at 11 + 4 = 15 in the record, so the "length used" damage writes
  // its 5 at 424 + 15.
  t.add({Pad("Ann", 6), LeBytes(3, 4), std::string("ab\0\0\x02", 5), "\x01"});
  return {t.bytes(), "", ""};
}

// Decides both the error expected and the moment of it: with kOpen there is no reader at all, with
// kRead there is one that fails on the way through the records.
enum class Refusal { kOpen, kRead };

// One way to spoil a good file, with the one error it must cause.
struct Damage {
  const char* name;
  std::function<Files()> base;
  // Changes the bytes in place. A damage should leave the other checks satisfied, or a different
  // error than the expected one may come first.
  std::function<void(std::string& table, std::string& memo)> damage;
  Refusal refusal;
  bool namesMemo;  // the error names the memo file, not the table
  // Compared as a whole, so the sizes, field numbers and block numbers in it must follow from the
  // base file and the damage.
  std::string detail;
  size_t rowsBefore = 0;  // records read whole before a read error
};

// Offsets are sums of a start and a place within it: record n of the dBase table starts at 162 +
// 23 × (n - 1), so its second ID is at 185 + 1 = 186. Cutting that table to 220 bytes leaves 58
// behind the header, which is two whole records of 23 and a part, hence "holds 2". A new row here
// becomes a test by itself, since the suite takes its range from the size of this list.
std::vector<Damage> Damages() {
  return {
      {"cut inside the header", Dbase, [](std::string& t, std::string&) { t.resize(20); }, Refusal::kOpen, false,
       "the file holds 20 bytes, fewer than a table header"},
      {"unknown version", Dbase, [](std::string& t, std::string&) { t[0] = 0x04; }, Refusal::kOpen, false,
       "the version byte 0x04 names no known table layout"},
      {"header length too short", Dbase, [](std::string& t, std::string&) { Put(t, 8, LeBytes(20, 2)); },
       Refusal::kOpen, false, "header length 20 leaves no room for the fields"},
      {"header length past the end", Dbase, [](std::string& t, std::string&) { Put(t, 8, LeBytes(60000, 2)); },
       Refusal::kOpen, false, "header length 60000 exceeds the file's 232 bytes"},
      {"no end mark", Dbase, [](std::string& t, std::string&) { t[160] = 'X'; }, Refusal::kOpen, false,
       "the field descriptors do not end with 0x0D within the header length 162"},
      {"record length", Dbase, [](std::string& t, std::string&) { Put(t, 10, LeBytes(99, 2)); }, Refusal::kOpen, false,
       "record length 99 in the header, 23 by the fields"},
      {"unknown type", Dbase, [](std::string& t, std::string&) { t[32 + 11] = 'X'; }, Refusal::kOpen, false,
       "field 1 (ID) has the type byte 0x58, which names no type"},
      {"date of 7 bytes", Dbase,
       [](std::string& t, std::string&) {
         // BORN loses a byte, so the record length in the header goes from 23 to 22 with it.
         // Otherwise the header would also disagree with the sum of the fields, which is a damage
         // of its own above.
         t[64 + 16] = 7;
         Put(t, 10, LeBytes(22, 2));
       },
       Refusal::kOpen, false, "field 2 (BORN) of type D and length 7 cannot be in a table of version 0x83"},
      {"field without name", Dbase, [](std::string& t, std::string&) { t[96] = '\0'; }, Refusal::kOpen, false,
       "field 3 has no name"},
      {"count past the records", Dbase, [](std::string& t, std::string&) { Put(t, 4, LeBytes(4, 4)); }, Refusal::kOpen,
       false, "the header counts 4 records, the file holds 3"},
      {"cut inside the last record", Dbase, [](std::string& t, std::string&) { t.resize(220); }, Refusal::kOpen, false,
       "the header counts 3 records, the file holds 2"},
      {"memo fields without a memo version", Dbase, [](std::string& t, std::string&) { t[0] = 0x03; }, Refusal::kOpen,
       false, "memo fields in a table of version 0x03, which has no memo file"},
      {"memo header cut", FoxPro, [](std::string&, std::string& m) { m.resize(100); }, Refusal::kOpen, true,
       "the memo file holds 100 bytes, fewer than its header"},
      {"memo block size 0", FoxPro, [](std::string&, std::string& m) { Put(m, 6, BeBytes(0, 2)); }, Refusal::kOpen,
       true, "the memo file's header gives a block size of 0"},
      {"field out of place", Visual, [](std::string& t, std::string&) { Put(t, 64 + 12, LeBytes(9, 4)); },
       Refusal::kOpen, false, "field 2 (QTY) is placed at byte 9 of the record, the lengths before it put it at 7"},
      {"no room for the backlink", Visual,
       [](std::string& t, std::string&) {
         // The records moved up to right behind the end mark.
         t.erase(162, 262);
         // The header length has to follow the move, as the old 424 would now point past the end
         // of the shortened file.
         Put(t, 8, LeBytes(162, 2));
       },
       Refusal::kOpen, false, "header length 162 leaves no room for the 263-byte backlink behind the fields"},
      {"nullable field without NULL flags", Visual,
       [](std::string& t, std::string&) {
         // Two flags are then needed, one for the length bit of CODE and one for NAME, which the
         // last of these lines makes nullable, while no flags field is left to hold them.
         t[128 + 11] = 'C';  // the flags field becomes a plain C field
         t[128 + 18] = 0;
         t[32 + 18] = 0x02;
       },
       Refusal::kOpen, false, "the fields need 2 NULL flags and the table has no field of them"},
      {"deletion flag", Dbase, [](std::string& t, std::string&) { t[185] = 'X'; }, Refusal::kRead, false,
       "record 2 starts with the byte 0x58, which is no deletion flag", 1},
      {"number", Dbase, [](std::string& t, std::string&) { Put(t, 186, "1a2"); }, Refusal::kRead, false,
       "record 2: field ID holds no number", 1},
      {"day", Dbase, [](std::string& t, std::string&) { Put(t, 163 + 3, "20261341"); }, Refusal::kRead, false,
       "record 1: field BORN holds no day of the calendar"},
      {"logical", Dbase, [](std::string& t, std::string&) { t[208 + 12] = 'X'; }, Refusal::kRead, false,
       "record 3: field OK holds no logical value", 2},
      {"block number", Dbase, [](std::string& t, std::string&) { Put(t, 162 + 13, Pad("1x", 10, true)); },
       Refusal::kRead, false, "record 1: field NOTE holds no block number"},
      {"memo past the end", Dbase, [](std::string& t, std::string&) { Put(t, 162 + 13, Pad("99", 10, true)); },
       Refusal::kRead, true, "record 1, field NOTE: the memo at block 99 lies past the memo file's end"},
      {"memo without end mark", Dbase, [](std::string&, std::string& m) { m.resize(1024 + 300); }, Refusal::kRead, true,
       "record 3, field NOTE: the memo at block 2 has no end mark before the memo file's end", 2},
      {"memo in the header", FoxPro, [](std::string& t, std::string&) { Put(t, 98 + 5, Pad("3", 10, true)); },
       Refusal::kRead, true, "record 1, field NOTE: the memo at block 3 lies in the memo file's header"},
      {"memo length past the end", FoxPro, [](std::string&, std::string& m) { Put(m, 512 + 4, BeBytes(999, 4)); },
       Refusal::kRead, true,
       "record 1, field NOTE: the memo at block 8 gives the length 999, past the memo file's end"},
      {"memo block type", FoxPro, [](std::string&, std::string& m) { Put(m, 512, BeBytes(7, 4)); }, Refusal::kRead,
       true, "record 1, field NOTE: the memo at block 8 has the block type 7, which names no kind of memo"},
      {"length used", Visual, [](std::string& t, std::string&) { t[424 + 15] = 5; }, Refusal::kRead, false,
       "record 1: field CODE gives a length used beyond its own"},
  };
}

// The parameter is an index into Damages(). `errors` is not passed to the reader: it collects what
// is reported while it exists, so it has to be there before Open.
class DamagedTables : public ::testing::TestWithParam<size_t> {
 protected:
  quellar::test::TempDir dir;
  RecordingErrorHandler errors;
};

// Writes the damaged pair, reads as far as the reader goes, then compares three things: whether
// Open gave a reader, the errors reported, and the count of whole records.
TEST_P(DamagedTables, AreRefusedWithWhatIsWrong) {
  // A copy, because the vector is a temporary that is gone after this statement; a reference to
  // its element would dangle.
  const Damage damage = Damages()[GetParam()];
  SCOPED_TRACE(damage.name);
  Files files = damage.base();
  // Each good file reads whole before its damage.
  damage.damage(files.table, files.memo);
  const std::string table = (dir / "damaged.dbf").string();
  const std::string memo = (dir / (std::string("damaged.") + files.memoExtension)).string();
  WriteFile(table, files.table);
  if (!files.memo.empty()) WriteFile(memo, files.memo);

  std::unique_ptr<DbfReader> reader = DbfReader::Open(table);
  size_t rows = 0;
  if (reader) {
    // The count goes up after the body and before the next call of next(), and only if no field
    // failed. With the damaged logical value in record 3, records 1 and 2 count, OK fails in the
    // third, and the loop ends with 2.
    for (bool whole = true; whole && reader->next(); rows += whole ? 1 : 0) {
      for (size_t i = 0; i < reader->columns().size() && whole; ++i) {
        // The value itself is dropped. Asking for it is what matters, as damage may show only here
        // and not in next().
        reader->value(i);
        whole = !reader->failed();
      }
    }
    EXPECT_TRUE(reader->failed());
    // A failed reader stays failed. This further call must not report again either, since exactly
    // one error is expected below.
    EXPECT_FALSE(reader->next());
  }
  const std::string file = damage.namesMemo ? memo : table;
  // The system error code is 0 in both forms, because the contents are at fault and no system call
  // failed; a missing memo file gives ENOENT instead.
  const ErrorRecord expected =
      damage.refusal == Refusal::kOpen
          ? TableRecord("DBFNTX", 1001, "Open error", damage.detail, file, 0, true, true, ErrorKind::kOpen)
          : TableRecord("DBFNTX", 1010, "Read error", damage.detail, file, 0, false, true);
  EXPECT_EQ(reader == nullptr, damage.refusal == Refusal::kOpen);
  EXPECT_EQ(errors.records(), std::vector<ErrorRecord>{expected});
  EXPECT_EQ(rows, damage.rowsBefore);
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedTables, ::testing::Range<size_t>(0, Damages().size()));

// Shows that the undamaged bases are accepted, so that the refusals above come from the damage and
// not from a mistake in the fixtures.
TEST(DamagedTableBases, ReadWhole) {
  quellar::test::TempDir dir;
  RecordingErrorHandler errors;
  for (const auto& base : {Dbase, FoxPro, Visual}) {
    const Files files = base();
    WriteFile(dir / "good.dbf", files.table);
    if (!files.memo.empty()) WriteFile(dir / (std::string("good.") + files.memoExtension), files.memo);
    EXPECT_TRUE(quellar::test::ReadTableRows((dir / "good.dbf").string()));
  }
  // Checked once after the loop, so it covers the three bases together.
  EXPECT_TRUE(errors.records().empty());
}

// Only the table is written. Its upper-case extension must carry over to the memo name in the
// error, "alone.DBT", and the detail is empty because the system code tells the cause.
TEST(MissingMemoFile, IsAnOpenErrorNamingIt) {
  quellar::test::TempDir dir;
  RecordingErrorHandler errors;
  WriteFile(dir / "alone.DBF", Dbase().table);
  EXPECT_EQ(DbfReader::Open((dir / "alone.DBF").string()), nullptr);
  EXPECT_EQ(errors.records(),
            std::vector<ErrorRecord>{TableRecord("DBFNTX", 1001, "Open error", "", (dir / "alone.DBT").string(), ENOENT,
                                                 true, true, ErrorKind::kOpen)});
}

}  // namespace
}  // namespace quellar::table::test

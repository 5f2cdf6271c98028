// The import's modes and its failures: each leaves the server as it was
// (no table made, none changed, no temporary table left) and reports
// through the one error path what it met, with the record it met it in.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/import/import_fixture.h"
#include "tests/support/table_record.h"

namespace quellar::test {
namespace {

// QTY N(4) and NAME C(6), record 2 deleted; `qty3` is the third record's QTY.
FixtureTable People(const std::string& qty3 = "30") {
  FixtureTable t;
  t.fields = {{"QTY", 'N', 4}, {"NAME", 'C', 6}};
  t.add({Pad("10", 4, true), Pad("Ann", 6)});
  // The deleted record sits between the two live ones, so record numbers and sent rows part
  // company: record 3 is the second row the server gets.
  t.add({Pad("20", 4, true), Pad("Bob", 6)}, true);
  t.add({Pad(qty3, 4, true), Pad("Cy", 6)});
  return t;
}

// The parameter picks the way the rows travel, and Run hands it on as `localInfile`, so each test
// here runs once through LOAD DATA LOCAL INFILE and once through INSERTs.
class ImportModes : public ImportFixture, public ::testing::WithParamInterface<bool> {
 protected:
  ImportResult Run(const std::string& file, ImportMode mode, const std::string& table = "people") {
    ImportOptions options;
    options.table = table;
    options.mode = mode;
    options.localInfile = GetParam();
    return ImportTable(*srv_, file, options);
  }
};

TEST_P(ImportModes, RefuseReplaceAndAppend) {
  const std::string file = WriteTable("people", People());
  Exec("CREATE TABLE people (id INT AUTO_INCREMENT PRIMARY KEY, name VARCHAR(10), qty INT, extra INT DEFAULT 5)");
  Exec("INSERT INTO people (name, qty) VALUES ('old', 1)");

  EXPECT_FALSE(Run(file, ImportMode::kRefuse).done);
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{Internal(kErrImportTableExists, "people")});
  // HexRows gives the HEX of each cell's text, so id 1 reads 31, 'old' reads 6F6C64 and the
  // default 5 of `extra` reads 35. The refused import changed none of it.
  EXPECT_EQ(HexRows("people"), std::vector<std::string>{"31|6F6C64|31|35"});

  // Into the columns of the fields' names, whatever their order; the deleted
  // record stays out.
  const ImportResult appended = Run(file, ImportMode::kAppend);
  EXPECT_TRUE(appended.done);
  EXPECT_EQ(appended.rows, 2u);
  // The file has no ID or EXTRA field, so the server fills both: ids 2 and 3 come from
  // AUTO_INCREMENT and `extra` takes its default 5.
  EXPECT_EQ(HexRows("people"), (std::vector<std::string>{"31|6F6C64|31|35", "32|416E6E|3130|35", "33|4379|3330|35"}));

  EXPECT_TRUE(Run(file, ImportMode::kReplace).done);
  // Replacing takes the columns from the file's fields, not from the old table: `id` and `extra`
  // are gone, and `qty` and `name` come in the file's order with the file's widths.
  EXPECT_EQ(ColumnTypes("people"), (std::vector<std::string>{"qty smallint(4)", "name varchar(6)"}));
  EXPECT_EQ(HexRows("people"), (std::vector<std::string>{"3130|416E6E", "3330|4379"}));
  EXPECT_EQ(Tables(), std::vector<std::string>{"people"});
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
}

TEST_P(ImportModes, ARefusedValueLeavesTheTableAsItWas) {
  // The third record's QTY does not fit TINYINT; it is the second row sent.
  const std::string file = WriteTable("people", People("300"));
  // InnoDB can roll rows back. The first row (10, 'Ann') fits TINYINT and is refused only along
  // with the 300 after it.
  Exec("CREATE TABLE people (qty TINYINT, name VARCHAR(10)) ENGINE=InnoDB");
  Exec("INSERT INTO people VALUES (1, 'old')");
  EXPECT_FALSE(Run(file, ImportMode::kAppend).done);
  // The two numbers count different things: the import names the record in the file, while the
  // server's own text counts the rows it was sent, without the deleted record 2.
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{
                              Internal(kErrImportValue, "record 3: Out of range value for column 'qty' at row 2")});
  EXPECT_EQ(HexRows("people"), std::vector<std::string>{"31|6F6C64"});
}

TEST_P(ImportModes, ARefusedValueLeavesNoNewTable) {
  FixtureTable t;
  t.fields = {{"AMOUNT", 'N', 6, 2}};
  t.add({Pad("1.5", 6, true)});
  // 1e+04 is 10000.00, seven digits, while DECIMAL(6,2) ends at 9999.99. The table is therefore
  // already made when the server refuses the value, and has to be removed again.
  t.add({Pad("1e+04", 6, true)});  // a number the field's text holds and DECIMAL(6,2) does not
  const std::string file = WriteTable("amounts", t);
  EXPECT_FALSE(Run(file, ImportMode::kRefuse, "amounts").done);
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{
                              Internal(kErrImportValue, "record 2: Out of range value for column 'amount' at row 2")});
  EXPECT_EQ(Tables(), std::vector<std::string>{});
}

// Rows whose hex literals fill the server's packet limit (16 MiB) several
// times over: the INSERTs are cut between rows, and a refusal in a later
// statement names its record all the same.
TEST_P(ImportModes, LongRowsGoInSeveralStatements) {
  FixtureMemo memo(FixtureMemoFormat::kDbase3);
  FixtureTable t;
  t.version = 0x83;
  t.fields = {{"ID", 'N', 6}, {"NOTE", 'M', 10}};
  constexpr int kRecords = 40;
  for (int i = 1; i <= kRecords; ++i) {
    // The letter follows from the record's number, 'b' for 1 and 'a' for 26, so the SELECT below
    // can work out from `id` which text belongs to a row.
    const std::string note = std::to_string(memo.add(std::string(400000, static_cast<char>('a' + i % 26))));
    // 99999 fits the six characters of the field but not SMALLINT, which ends at 32767. As hex a
    // note takes 800000 characters, so at most 20 rows fit into 16 MiB and record 37 cannot be in
    // the first INSERT.
    t.add({Pad(std::to_string(i == 37 ? 99999 : i), 6, true), Pad(note, 10, true)});
  }
  const std::string file = WriteTable("long", t, &memo);
  Exec("CREATE TABLE long_rows (id SMALLINT, note LONGTEXT) ENGINE=InnoDB");
  EXPECT_FALSE(Run(file, ImportMode::kAppend, "long_rows").done);
  const std::vector<ErrorRecord> errors = TakeErrors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].subCode, kErrImportValue);
  // Only the start is compared, because the row number at the end counts within one statement and
  // so depends on where the INSERTs were cut.
  EXPECT_THAT(errors[0].description,
              ::testing::StartsWith("Internal Error record 37: Out of range value for column 'id' at row "));
  // Zero rows means that the statements that had already succeeded were taken back too, not just
  // the one that failed.
  EXPECT_EQ(FirstCells("SELECT COUNT(*) FROM long_rows"), std::vector<std::string>{"0"});

  // INT holds 99999, so the same file now goes in whole.
  Exec("ALTER TABLE long_rows MODIFY id INT");
  const ImportResult result = Run(file, ImportMode::kAppend, "long_rows");
  EXPECT_TRUE(result.done);
  EXPECT_EQ(result.rows, static_cast<uint64_t>(kRecords));
  // 40 notes of 400000 bytes make 16000000. Only 39 match their id: record 37 was written with
  // letter 37 % 26 = 11, 'l', but its id 99999 gives 99999 % 26 = 3, 'd'.
  EXPECT_EQ(FirstCells("SELECT CONCAT(COUNT(*), ' ', SUM(LENGTH(note)), ' ', SUM(note = REPEAT(CHAR(97 + id % 26), "
                       "400000))) FROM long_rows"),
            std::vector<std::string>{"40 16000000 39"});
  // Texts of 400000 bytes need LONGTEXT in a new table.
  EXPECT_TRUE(Run(file, ImportMode::kRefuse, "long_new").done);
  EXPECT_EQ(ColumnTypes("long_new"), (std::vector<std::string>{"id mediumint(6)", "note longtext"}));
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
}

INSTANTIATE_TEST_SUITE_P(BothWays, ImportModes, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "LocalInfile" : "Inserts"; });

class ImportFailures : public ImportFixture {};

TEST_F(ImportFailures, ACharacterTheConnectionCannotHoldIsReported) {
  FixtureTable t;
  t.languageDriver = 0xC9;  // Windows Cyrillic (1251)
  t.fields = {{"NAME", 'C', 6}};
  t.add({Pad("abc", 6)});
  t.add({Pad("\xC6\xF3\xEA", 6)});  // Жук
  const std::string file = WriteTable("names", t);
  // The import encodes texts for the connection's character set, and latin1 has no Cyrillic
  // letters. Record 1 is plain ASCII and would pass, so the failure comes at the first letter of
  // record 2.
  ASSERT_TRUE(srv_->SqlQuery("SET NAMES latin1"));
  EXPECT_FALSE(ImportTable(*srv_, file).done);
  EXPECT_EQ(TakeErrors(),
            std::vector<ErrorRecord>{Internal(kErrImportCharacter, "record 2, field NAME: U+0416 (\xD0\x96)")});
  EXPECT_EQ(Tables(), std::vector<std::string>{});

  // Under utf8mb4 every character has its bytes.
  ASSERT_TRUE(srv_->SqlQuery("SET NAMES utf8mb4"));
  EXPECT_TRUE(ImportTable(*srv_, file).done);
  // The three bytes of code page 1251 become six in UTF-8, two for each letter.
  EXPECT_EQ(HexRows("names"), (std::vector<std::string>{"616263", "D096D183D0BA"}));
}

TEST_F(ImportFailures, ACodePageOverridesTheHeader) {
  FixtureTable t;
  t.fields = {{"NAME", 'C', 6}};
  t.add({Pad("M\x81ller", 6)});  // Müller in code page 850
  const std::string file = WriteTable("cp850", t);
  ImportOptions options;
  options.codePage = 850;
  EXPECT_TRUE(ImportTable(*srv_, file, options).done);
  // Byte 81 is ü in page 850 and arrives as C3BC, its UTF-8 form; the other letters are ASCII and
  // keep their bytes.
  EXPECT_EQ(HexRows("cp850"), std::vector<std::string>{"4DC3BC6C6C6572"});
  options.codePage = 12345;
  // The first import has made the table, so replacing it keeps an existing-table refusal from
  // hiding the code page error.
  options.mode = ImportMode::kReplace;
  EXPECT_FALSE(ImportTable(*srv_, file, options).done);
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{Internal(kErrImportCodePage, "code page 12345")});
}

// A table of 2500 records whose record `damaged` (from 1) holds a number
// that is none.
FixtureTable Numbers(int damaged = 0) {
  FixtureTable t;
  t.fields = {{"N", 'N', 5}};
  // Records count from 1, so the default `damaged` of 0 matches none and every number is sound.
  for (int i = 1; i <= 2500; ++i) t.add({Pad(i == damaged ? "1x" : std::to_string(i), 5, true)});
  return t;
}

TEST_F(ImportFailures, AStoppedImportLeavesNothing) {
  const std::string file = WriteTable("numbers", Numbers());
  for (const bool localInfile : {true, false}) {
    std::vector<uint64_t> calls;
    ImportOptions options;
    options.localInfile = localInfile;
    // Returning false stops the import. The calls come every 1000 records, so the one at 2000 ends
    // it with 500 records still unread.
    options.progress = [&](uint64_t read, uint64_t total) {
      calls.push_back(read);
      EXPECT_EQ(total, 2500u);
      return read < 2000;
    };
    const ImportResult result = ImportTable(*srv_, file, options);
    EXPECT_TRUE(result.stopped);
    EXPECT_FALSE(result.done);
    EXPECT_EQ(calls, (std::vector<uint64_t>{1000, 2000}));
    // The next round imports under the same table name, so a table left behind here would also get
    // in its way.
    EXPECT_EQ(Tables(), std::vector<std::string>{});
  }
  // A stop asked for by the caller is no failure: it shows in `stopped` and leaves no error
  // record.
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
}

TEST_F(ImportFailures, ARecordThatCannotBeReadLeavesNothing) {
  const std::string file = WriteTable("numbers", Numbers(1500));
  for (const bool localInfile : {true, false}) {
    ImportOptions options;
    options.localInfile = localInfile;
    EXPECT_FALSE(ImportTable(*srv_, file, options).done);
    // This error comes from reading the table file, not from the server, so it has the table
    // driver's form and names the file as well as the record and field.
    EXPECT_EQ(TakeErrors(),
              std::vector<ErrorRecord>{TableRecord("DBFNTX", 1010, "Read error", "record 1500: field N holds no number",
                                                   file, 0, false, true)});
    EXPECT_EQ(Tables(), std::vector<std::string>{});
  }
}

TEST_F(ImportFailures, DeletedRecordsMayGoAlong) {
  const std::string file = WriteTable("people", People());
  ImportOptions options;
  options.deleted = DeletedRecords::kInclude;
  EXPECT_EQ(ImportTable(*srv_, file, options).rows, 3u);
  // The deletion mark does not reach the server: Bob's row looks like any other.
  EXPECT_EQ(HexRows("people"), (std::vector<std::string>{"3130|416E6E", "3230|426F62", "3330|4379"}));
}

TEST_F(ImportFailures, NamesAreMadeValidAndUnique) {
  FixtureTable t;
  // Names are lowered before they are compared, so "name" clashes with "NAME" and becomes name_2.
  // The field NAME_2 then finds that name taken and becomes name_2_2. A blank is kept, while the
  // control character turns into an underscore.
  t.fields = {{"NAME", 'C', 1}, {"name", 'C', 1}, {"A B", 'C', 1}, {"X\x01", 'C', 1}, {"NAME_2", 'C', 1}};
  t.add({"a", "b", "c", "d", "e"});
  const std::string file = WriteTable("names", t);
  EXPECT_TRUE(ImportTable(*srv_, file).done);
  EXPECT_EQ(ColumnTypes("names"), (std::vector<std::string>{"name varchar(1)", "name_2 varchar(1)", "a b varchar(1)",
                                                            "x_ varchar(1)", "name_2_2 varchar(1)"}));
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
}

}  // namespace
}  // namespace quellar::test

// DBF exports of real query results: every column type read back by
// python3-dbfread and byte by byte, the progress callbacks, the rows and
// columns exported, the table left open, and the records raised by bad input.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "quellar/core/date.h"
#include "quellar/export/export.h"
#include "quellar/server/server.h"
#include "quellar/table/file_sink.h"
#include "quellar/table/work_areas.h"
#include "tests/export/export_fixture.h"

namespace quellar::test {
namespace {

namespace fs = std::filesystem;

// Three rows holding a column of every type a table field is made from:
// TEXT memo, DECIMAL, DATE, TINYINT, DOUBLE, FLOAT, TIMESTAMP, DATETIME, a
// VARCHAR longer than 255 bytes, BIGINT UNSIGNED at its maximum, and NULLs.
class DbfExport : public ExportFixture {
 protected:
  // Row 2 is NULL in every column but id, name, amount and active, and row 3 brings a zero, an
  // empty string and a memo longer than one 512-byte block. The tests below count on these exact
  // values and on there being three rows.
  void SetUp() override {
    ExportFixture::SetUp();
    Exec(
        "CREATE TABLE clientes (id INT PRIMARY KEY, name VARCHAR(20), notes TEXT, amount DECIMAL(10,2),"
        " born DATE, active TINYINT, ratio DOUBLE, weight FLOAT, stamp TIMESTAMP NULL, seen DATETIME,"
        " remark VARCHAR(300), big BIGINT UNSIGNED) DEFAULT CHARSET=utf8mb4");
    Exec(
        "INSERT INTO clientes VALUES"
        " (1, 'Ann', 'first note', 1234.5, '1990-05-17', 1, 2.25, 1.5, '2010-08-01 12:39:19',"
        "  '2010-08-01 12:39:19', REPEAT('x', 300), 18446744073709551615),"
        " (2, 'Bob', NULL, -0.25, NULL, 0, NULL, NULL, NULL, NULL, NULL, NULL),"
        " (3, 'Cy', REPEAT('m', 600), 0, '2026-12-21', 7, -1234.5678901, 0.125, NULL,"
        "  '1999-12-31 23:59:59', '', 0)");
    // The tests compare the error records with exact lists, so the list has to be empty when the
    // test body starts.
    errors_.clear();
  }

  // The ORDER BY makes record n of the exported table hold id n, which the checks by record number
  // rely on.
  std::shared_ptr<TQuellarQry> Clients() { return Query("SELECT * FROM clientes ORDER BY id"); }

  /// Exports every row of `query` to `name` in the test's directory.
  std::shared_ptr<TQuellarExport> ExportTo(const std::shared_ptr<TQuellarQry>& query, const std::string& name,
                                           const Value& columns = {}) {
    // The table is still open when this helper returns. A caller that reads the finished file
    // calls CloseAllTables first, because the record count is not in the header before that.
    auto exporter = query->Export(Value(3), Value(File(name)), columns);
    // Start gives nil for a failed export too: the tests with an unknown column or a missing
    // directory pass through here. Failures show up in TakeErrors, not in the result.
    EXPECT_TRUE(exporter->Start().isNil());
    return exporter;
  }
};

TEST_F(DbfExport, EveryColumnTypeReadsBackWithDbfRead) {
  ExportTo(Clients(), "client.dbf");
  table::CloseAllTables();
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
  const std::string x300(300, 'x');
  const std::string m600(600, 'm');
  // Character widths are in bytes at four per utf8mb4 character, so VARCHAR(20) becomes C 80 and
  // VARCHAR(300) becomes C 1200. DECIMAL(10,2) gets 12: ten digits, a sign and a point. A NULL
  // number reads back as 0 and a NULL text or timestamp as an empty string, while a NULL memo or
  // date stays null. The ratio -1234.5678901 keeps six decimals and so reads as -1234.56789.
  EXPECT_EQ(DbfRead(File("client.dbf")),
            R"([["ID", "N", 11, 0], ["NAME", "C", 80, 0], ["NOTES", "M", 10, 0], ["AMOUNT", "N", 12, 2], )"
            R"(["BORN", "D", 8, 0], ["ACTIVE", "N", 4, 0], ["RATIO", "N", 24, 6], ["WEIGHT", "N", 20, 6], )"
            R"(["STAMP", "C", 19, 0], ["SEEN", "C", 19, 0], ["REMARK", "C", 1200, 0], ["BIG", "N", 20, 0]])"
            "\n"
            R"([1, "Ann", "first note", 1234.5, "1990-05-17", 1, 2.25, 1.5, "2010-08-01 12:39:19", )"
            R"("2010-08-01 12:39:19", ")" +
                x300 +
                R"(", 18446744073709551615])"
                "\n"
                R"([2, "Bob", null, -0.25, null, 0, 0.0, 0.0, "", "", "", 0])"
                "\n"
                R"([3, "Cy", ")" +
                m600 +
                R"(", 0.0, "2026-12-21", 7, -1234.56789, 0.125, "", )"
                R"("1999-12-31 23:59:59", "", 0])"
                "\n");
}

TEST_F(DbfExport, FileBytes) {
  ExportTo(Clients(), "client.dbf");
  table::CloseAllTables();
  const DbfBytes dbf(File("client.dbf"));
  // 0x83 marks a dBASE III table that has a memo file, which the TEXT column calls for.
  EXPECT_EQ(dbf.version, 0x83);
  EXPECT_EQ(dbf.recordCount, 3u);
  // The header is 32 bytes, then a 32-byte descriptor for each of the 12 fields, then 2 closing
  // bytes: 418 in all.
  EXPECT_EQ(dbf.headerLength, 32u + 32u * 12 + 2);
  // The leading 1 is the deletion flag that stands before the fields. With the twelve widths the
  // record comes to 1428 bytes.
  EXPECT_EQ(dbf.recordLength, 1u + 11 + 80 + 10 + 12 + 8 + 4 + 24 + 20 + 19 + 19 + 1200 + 20);
  EXPECT_EQ(dbf.bytes.size(), dbf.claimedSize());
  EXPECT_EQ(dbf.bytes.back(), '\x1a');
  const Date today = Date::Today();
  // The header keeps the date of the last update in three single bytes, with the year counted from
  // 1900, so 2026 is stored as 126.
  EXPECT_EQ(dbf.bytes.substr(1, 3), std::string({static_cast<char>(today.year() - 1900),
                                                 static_cast<char>(today.month()), static_cast<char>(today.day())}));
  // The C(1200) field keeps its length in the length and decimals bytes.
  EXPECT_EQ(dbf.bytes.substr(32 + 10 * 32 + 16, 2), std::string("\xb0\x04", 2));

  struct Case {
    uint32_t record;
    const char* field;
    std::string bytes;
  };
  // Numbers are right-aligned and padded to the field's decimals: 2.25 in N(24,6) is 16 blanks and
  // "2.250000". A NULL number is written as zero, but a NULL date, timestamp or memo leaves
  // blanks. A memo field holds the number of the block where its text starts, not the text.
  const Case cases[] = {
      {1, "ID", "          1"},
      {1, "AMOUNT", "     1234.50"},
      {2, "AMOUNT", "       -0.25"},
      {1, "RATIO", "                2.250000"},
      {3, "RATIO", "            -1234.567890"},
      {1, "WEIGHT", "            1.500000"},
      {2, "WEIGHT", "            0.000000"},
      {1, "BIG", "18446744073709551615"},
      {2, "BIG", "                   0"},
      {1, "BORN", "19900517"},
      {2, "BORN", "        "},
      // A TINYINT is a number: its values are kept.
      {1, "ACTIVE", "   1"},
      {2, "ACTIVE", "   0"},
      {3, "ACTIVE", "   7"},
      {1, "STAMP", "2010-08-01 12:39:19"},
      {2, "STAMP", std::string(19, ' ')},
      {1, "NAME", "Ann" + std::string(77, ' ')},
      {1, "NOTES", "         1"},
      {2, "NOTES", "          "},
      {3, "NOTES", "         2"},
  };
  // Record numbers count from 1, as they do in the table.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " of record " + std::to_string(c.record));
    EXPECT_EQ(dbf.field(c.record, c.field), c.bytes);
  }
  // The first byte of a record is its deletion flag, and a blank there means the record is not
  // deleted.
  for (uint32_t record = 1; record <= 3; ++record) EXPECT_EQ(dbf.record(record)[0], ' ');

  // "first note" takes block 1; the 600 bytes start at block 2 and take two.
  const std::string memo = ReadFile(File("client.dbt"));
  // The memo file starts with the number of the next free block. Block 0 is the header, block 1
  // the first note and blocks 2 and 3 the long one, which gives 4.
  EXPECT_EQ(Le32(memo, 0), 4u);
  EXPECT_EQ(memo.substr(512, 12), "first note\x1a\x1a");
  // The two end marks make the text 602 bytes long, so it runs past one 512-byte block into a
  // second.
  EXPECT_EQ(memo.substr(1024, 602), std::string(600, 'm') + "\x1a\x1a");
  // The last block is not padded: the size is 1024 + 602 = 1626, where whole blocks would give
  // 2048.
  EXPECT_EQ(memo.size(), 1626u);
}

TEST_F(DbfExport, TheHeaderShowsNoRecordsUntilTheTableIsClosed) {
  auto exporter = ExportTo(Clients(), "client.dbf");
  // This reads the file while the table is still open, so it sees what another program would see
  // at that moment.
  const std::string open = ReadFile(File("client.dbf"));
  // Bytes 4 to 7 of the header hold the record count, low byte first.
  EXPECT_EQ(Le32(open, 4), 0u);
  // Start returns with its table still in use, and closing it is left to the caller.
  EXPECT_TRUE(table::Used());
  table::CloseAllTables();
  const DbfBytes closed(File("client.dbf"));
  EXPECT_EQ(closed.recordCount, 3u);
  EXPECT_EQ(closed.bytes.size(), closed.claimedSize());
}

// The arguments are kept as a copy, so they can be compared after the export has finished.
struct Call {
  std::string which;
  Args args;
};

// Callbacks that note each call and what the table file looked like then.
struct CallLog {
  std::vector<Call> calls;
  // Entry i belongs to calls[i], since Recorder adds to both lists in the same call.
  std::vector<bool> fileExisted;
};

// Builds a callback that shares ownership of the log, so the log lives as long as the callback
// does. The file is looked up when the callback runs, not when it is made. The text it returns has
// no effect on the export: the tests still get every row and the end call.
Value Recorder(const std::shared_ptr<CallLog>& log, std::string which, std::string file) {
  return Value::NewCallback([log, which, file](Args& args) {
    log->calls.push_back({which, args});
    log->fileExisted.push_back(fs::exists(file));
    return Value("ignored");
  });
}

TEST_F(DbfExport, CallbacksGetTheWorkerAndTheRowNumbers) {
  auto query = Clients();
  auto exporter = query->Export(Value(3), Value(File("client.dbf")));
  auto log = std::make_shared<CallLog>();
  exporter->bOnStart = Recorder(log, "start", File("client.dbf"));
  exporter->bOnRow = Recorder(log, "row", File("client.dbf"));
  exporter->bOnEnd = Recorder(log, "end", File("client.dbf"));
  EXPECT_TRUE(exporter->Start().isNil());

  const Value worker(exporter->oExport);
  // Each callback gets the worker first, and the row callback also gets the row number. The order
  // is one start, the rows in turn, then one end.
  const std::vector<std::pair<std::string, Args>> expected = {
      {"start", {worker}},         {"row", {worker, Value(1)}}, {"row", {worker, Value(2)}},
      {"row", {worker, Value(3)}}, {"end", {worker}},
  };
  // The loop below indexes the log by the expected calls, so a wrong count has to stop the test
  // here.
  ASSERT_EQ(log->calls.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("call " + std::to_string(i + 1));
    EXPECT_EQ(log->calls[i].which, expected[i].first);
    EXPECT_EQ(log->calls[i].args, expected[i].second);
  }
  // The start callback runs before the table file is created.
  EXPECT_EQ(log->fileExisted, (std::vector<bool>{false, true, true, true, true}));
  // The export moves the query itself and leaves it past its last row. A second export of the same
  // query therefore needs a GoTop first.
  EXPECT_TRUE(query->Eof());
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
}

TEST_F(DbfExport, AQueryAtItsEndWritesNoRecordsAndCallsNoRowCallback) {
  struct Case {
    const char* name;
    std::string statement;
    bool moveToEnd;
  };
  // There are two ways to have nothing to export: a result without rows, and a result with rows
  // whose position is already past the last one.
  const Case cases[] = {
      {"empty.dbf", "SELECT * FROM clientes WHERE id > 100", false},
      {"at_end.dbf", "SELECT * FROM clientes ORDER BY id", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto query = Query(c.statement);
    // Skipping 5 from the first of three rows goes past the end.
    if (c.moveToEnd) query->Skip(Value(5));
    ASSERT_TRUE(query->Eof());
    auto exporter = query->Export(Value(3), Value(File(c.name)));
    auto log = std::make_shared<CallLog>();
    exporter->bOnStart = Recorder(log, "start", File(c.name));
    exporter->bOnRow = Recorder(log, "row", File(c.name));
    exporter->bOnEnd = Recorder(log, "end", File(c.name));
    exporter->Start();
    table::CloseAllTables();
    // The start and end callbacks still run when there is no row between them.
    ASSERT_EQ(log->calls.size(), 2u);
    EXPECT_EQ(log->calls[0].which, "start");
    EXPECT_EQ(log->calls[1].which, "end");
    const DbfBytes dbf(File(c.name));
    EXPECT_EQ(dbf.recordCount, 0u);
    EXPECT_EQ(dbf.fields.size(), 12u);
    // A table without records is its header and the one end-of-file byte, and it still has all
    // twelve fields.
    EXPECT_EQ(dbf.bytes.size(), dbf.headerLength + 1u);
    EXPECT_EQ(dbf.bytes.back(), '\x1a');
  }
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
}

TEST_F(DbfExport, TheExportStartsAtTheCurrentRow) {
  Exec("CREATE TABLE numbers (n INT)");
  Exec("INSERT INTO numbers VALUES (1), (2), (3), (4), (5), (6), (7), (8)");
  auto query = Query("SELECT n FROM numbers ORDER BY n");
  // The rows before the current one are left out: starting at row 5 of 8, the export writes 5, 6,
  // 7 and 8.
  query->GoTo(Value(5));
  // The name has no extension here, and the export adds ".dbf" to it.
  auto exporter = query->Export(Value(3), Value(File("numbers")));
  auto log = std::make_shared<CallLog>();
  exporter->bOnRow = Recorder(log, "row", File("numbers.dbf"));
  exporter->Start();
  table::CloseAllTables();
  EXPECT_EQ(DbfRead(File("numbers.dbf")), "[[\"N\", \"N\", 11, 0]]\n[5]\n[6]\n[7]\n[8]\n");
  std::vector<Value> rowNumbers;
  for (const Call& call : log->calls) rowNumbers.push_back(Arg(call.args, 1));
  // The row callback gets the row's position in the query, not a count of rows written, so the
  // first number is 5 and not 1.
  EXPECT_EQ(rowNumbers, (std::vector<Value>{Value(5), Value(6), Value(7), Value(8)}));
  EXPECT_TRUE(query->Eof());
}

TEST_F(DbfExport, AColumnsChoosesTheFieldsAndTheirOrder) {
  struct Case {
    std::vector<Value> names;
    std::string read;
  };
  // The fields follow the order of the list, not that of the query: name comes before id although
  // the table has id first.
  const Case cases[] = {
      {{Value("name"), Value("id")},
       "[[\"NAME\", \"C\", 80, 0], [\"ID\", \"N\", 11, 0]]\n[\"Ann\", 1]\n[\"Bob\", 2]\n[\"Cy\", 3]\n"},
      // FieldPos takes names in any case.
      {{Value("AMOUNT"), Value("Born")},
       "[[\"AMOUNT\", \"N\", 12, 2], [\"BORN\", \"D\", 8, 0]]\n"
       "[1234.5, \"1990-05-17\"]\n[-0.25, null]\n[0.0, \"2026-12-21\"]\n"},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Each case writes to its own file, so no case meets a table left by the one before.
    const std::string name = "subset" + std::to_string(++n) + ".dbf";
    SCOPED_TRACE(name);
    ExportTo(Clients(), name, Value::NewArray(c.names));
    table::CloseAllTables();
    EXPECT_EQ(DbfRead(File(name)), c.read);
  }
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
}

TEST_F(DbfExport, AColumnMayComeTwice) {
  // Field names in a table have to differ, so the second id gets a suffix. Both fields still carry
  // the value of the same column.
  ExportTo(Clients(), "twice.dbf", Value::NewArray({Value("id"), Value("name"), Value("id")}));
  table::CloseAllTables();
  const DbfBytes dbf(File("twice.dbf"));
  ASSERT_EQ(dbf.fields.size(), 3u);
  EXPECT_EQ(dbf.fields[0].name, "ID");
  EXPECT_EQ(dbf.fields[2].name, "ID_1");  // a name no other field has
  // Record 3 is the blank deletion flag, 3 right-aligned in 11 bytes, Cy padded to 80 bytes, and
  // the 3 once more.
  EXPECT_EQ(dbf.record(3), " " + std::string(10, ' ') + "3" + "Cy" + std::string(78, ' ') + std::string(10, ' ') + "3");
}

// Names cut to 10 bytes that collide are made unique, never by cutting a
// UTF-8 character, so every reader sees every column with its own values.
TEST_F(DbfExport, CutNamesAreUniqueAndWhole) {
  // The string literals break after \x9F because the e that follows is a hex digit and would be
  // read as part of the escape.
  Exec(
      "CREATE TABLE names (customer_name INT, customer_number INT, customer_n INT,"
      " `gr\xC3\xB6\xC3\x9F"
      "enangabe_cm` INT, `gr\xC3\xB6\xC3\x9F"
      "enangabe_mm` INT) DEFAULT CHARSET=utf8mb4");
  Exec("INSERT INTO names VALUES (1, 2, 3, 4, 5)");
  ExportTo(Query("SELECT * FROM names"), "names.dbf");
  table::CloseAllTables();
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
  // The names are decoded as UTF-8 by request, and ensure_ascii=False prints them as characters
  // instead of escapes, which the expected text needs.
  const auto read = RunCommand(
      "/usr/bin/python3 -c 'import json, sys, dbfread; t = dbfread.DBF(sys.argv[1], encoding=\"utf-8\");"
      " print(json.dumps([[f.name for f in t.fields]] + [list(r.values()) for r in t], ensure_ascii=False))' " +
      ShellQuote(File("names.dbf")));
  ASSERT_EQ(read.exit_status, 0) << read.output;
  // The first two names would both be cut to CUSTOMER_N, the full name of the third column, which
  // keeps it while the others get numbers. In the last two, each of the two non-ASCII letters
  // takes two bytes, so the cut falls after ENAN, and the suffix _1 takes the place of two more
  // letters.
  EXPECT_EQ(read.output,
            "[[\"CUSTOMER_1\", \"CUSTOMER_2\", \"CUSTOMER_N\", \"GR\xC3\xB6\xC3\x9F"
            "ENAN\", \"GR\xC3\xB6\xC3\x9F"
            "EN_1\"],"
            " [1, 2, 3, 4, 5]]\n");
  EXPECT_EQ(OgrFeatures(File("names.dbf")),
            "OGRFeature(names):0\n  CUSTOMER_1 (Integer64) = 1\n  CUSTOMER_2 (Integer64) = 2\n"
            "  CUSTOMER_N (Integer64) = 3\n  GR\xC3\xB6\xC3\x9F"
            "ENAN (Integer64) = 4\n"
            "  GR\xC3\xB6\xC3\x9F"
            "EN_1 (Integer64) = 5\n\n");
}

// An empty array acts like leaving the argument out, so it does not produce a table without
// fields.
TEST_F(DbfExport, AnEmptyColumnListMeansEveryField) {
  ExportTo(Clients(), "all.dbf", Value::NewArray());
  table::CloseAllTables();
  EXPECT_EQ(DbfBytes(File("all.dbf")).fields.size(), 12u);
}

TEST_F(DbfExport, ValuesComeFromTheCurrentRowBufferWithItsEdits) {
  auto query = Clients();
  // The edit goes into the query's buffer for row 1, where the query stands when the export
  // begins.
  query->FieldPut(Value("name"), Value("Zed"));
  // A text where the N field wants a number is refused; the field stays blank.
  query->hRow.put(Value("_amount"), Value("a lot"));
  ExportTo(query, "edited.dbf");
  // One record is expected, for the one refused value. The edited NAME in the same record and the
  // records after it are still written.
  EXPECT_EQ(TakeErrors(),
            std::vector<ErrorRecord>{TableRecord("DBFNTX", 1020, "Data type error", false, "AMOUNT", 0, false, true)});
  table::CloseAllTables();
  const DbfBytes dbf(File("edited.dbf"));
  EXPECT_EQ(dbf.field(1, "NAME"), "Zed" + std::string(77, ' '));
  EXPECT_EQ(dbf.field(1, "AMOUNT"), std::string(12, ' '));
  // The edit belongs to row 1 alone, so row 2 shows the name the server holds.
  EXPECT_EQ(dbf.field(2, "NAME"), "Bob" + std::string(77, ' '));
}

TEST_F(DbfExport, ANumberTooWideForItsFieldLeavesAsterisksAndTheRunGoesOn) {
  Exec("CREATE TABLE measures (id INT, ratio DOUBLE)");
  // 1e300 has 301 integer digits and the field has 24 bytes. The second row shows that the export
  // carries on after the failure.
  Exec("INSERT INTO measures VALUES (1, 1e300), (2, 0.5)");
  ExportTo(Query("SELECT * FROM measures ORDER BY id"), "measures.dbf");
  EXPECT_EQ(TakeErrors(),
            std::vector<ErrorRecord>{TableRecord("DBFNTX", 1021, "Data width error", false, "RATIO", 0, false, true)});
  table::CloseAllTables();
  const DbfBytes dbf(File("measures.dbf"));
  EXPECT_EQ(dbf.recordCount, 2u);
  EXPECT_EQ(dbf.field(1, "RATIO"), std::string(24, '*'));
  EXPECT_EQ(dbf.field(2, "RATIO"), "                0.500000");
}

// The second export fails to create the table still open from the first,
// which it must not empty; its open step closes the first table and opens the
// file again, so the second export's rows follow the first one's.
TEST_F(DbfExport, ASecondExportToTheOpenTableFailsAtCreate) {
  struct Case {
    const char* how;
    bool sameDriver;
  };
  // The file may be held open by another exporter's run or by an earlier run of the same one, and
  // both cases must end alike.
  for (const Case c : {Case{"a new driver", false}, Case{"Start again", true}}) {
    SCOPED_TRACE(c.how);
    const std::string file = File(std::string(c.sameDriver ? "again" : "twice") + ".dbf");
    auto query = Clients();
    auto first = query->Export(Value(3), Value(file));
    first->Start();
    // The first run left the query at its end. Without this step the second run would add no rows,
    // and the count of six below would not be reached.
    query->GoTop();
    auto second = c.sameDriver ? first : query->Export(Value(3), Value(file));
    second->Start();
    // The create step alone reports an error, as the open step that follows succeeds.
    EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{TableRecord("DBFNTX", 1004, "Create error", true, file,
                                                                 table::kSharingViolation, true, true)});
    table::CloseAllTables();
    const DbfBytes dbf(file);
    ASSERT_EQ(dbf.recordCount, 6u);
    for (uint32_t record = 1; record <= 6; ++record) {
      // The ids run 1, 2, 3, 1, 2, 3. For record 5, (5 - 1) % 3 + 1 is 2.
      EXPECT_EQ(dbf.field(record, "ID"), std::string(10, ' ') + std::to_string((record - 1) % 3 + 1));
    }
  }
}

TEST_F(DbfExport, ASecondExportToAnotherFileClosesTheFirstTable) {
  auto query = Clients();
  query->Export(Value(3), Value(File("first.dbf")))->Start();
  // The header still shows 0 because the first table is open, which lets the later check prove
  // that the second export closed it.
  EXPECT_EQ(Le32(ReadFile(File("first.dbf")), 4), 0u);
  query->GoTop();
  query->Export(Value(3), Value(File("second.dbf")))->Start();
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
  // The count is now in place with no call to CloseAllTables, while second.dbf, still open, shows
  // 0.
  EXPECT_EQ(DbfBytes(File("first.dbf")).recordCount, 3u);
  EXPECT_EQ(Le32(ReadFile(File("second.dbf")), 4), 0u);
  table::CloseAllTables();
  EXPECT_EQ(DbfBytes(File("second.dbf")).recordCount, 3u);
}

TEST_F(DbfExport, AnUnknownColumnFailsBeforeAnythingIsCreated) {
  ExportTo(Clients(), "unknown.dbf", Value::NewArray({Value("name"), Value("nosuch")}));
  const std::vector<ErrorRecord> records = TakeErrors();
  // The first two records are fixed and more may follow. The assertion also guards the two index
  // accesses below.
  ASSERT_GE(records.size(), 2u);
  EXPECT_EQ(records[0], Internal(kErrFieldName));
  EXPECT_EQ(records[1], Bound());
  EXPECT_FALSE(fs::exists(File("unknown.dbf")));
  EXPECT_FALSE(table::Used());
}

TEST_F(DbfExport, AColumnWithoutAValueTypeFailsTheCreate) {
  auto query = Query("SELECT id, NULL AS nothing FROM clientes ORDER BY id");
  // The test depends on the bare NULL column having type U, so this is checked before the export.
  ASSERT_EQ(query->FieldType(Value("nothing")), "U");
  ExportTo(query, "untyped.dbf");
  const std::vector<ErrorRecord> records = TakeErrors();
  ASSERT_GE(records.size(), 2u);
  EXPECT_EQ(records[0], TableRecord("DBCMD", 1014, "Argument error", false, "NOTHING", 0, false, false));
  // The open step is tried even though the create step failed. It then reports that the file is
  // missing, which accounts for the second record.
  EXPECT_EQ(records[1],
            TableRecord("DBFNTX", 1001, "Open error", true, File("untyped.dbf"), ENOENT, true, true, ErrorKind::kOpen));
  EXPECT_EQ(records.size(), 2u);
  EXPECT_FALSE(fs::exists(File("untyped.dbf")));
  EXPECT_FALSE(table::Used());
}

TEST_F(DbfExport, ATargetThatCannotBeCreatedIsReported) {
  const std::string file = File("missing/client.dbf");
  ExportTo(Clients(), "missing/client.dbf");
  // The directory is missing, so the create step and the open step fail one after the other with
  // the same system error.
  EXPECT_EQ(TakeErrors(),
            (std::vector<ErrorRecord>{
                TableRecord("DBFNTX", 1004, "Create error", true, file, ENOENT, true, true),
                TableRecord("DBFNTX", 1001, "Open error", true, file, ENOENT, true, true, ErrorKind::kOpen)}));
  EXPECT_FALSE(table::Used());
}

TEST_F(DbfExport, TheDriverNameGoesToTheCreateStep) {
  struct Case {
    Value given;
    std::vector<ErrorRecord> errors;
    bool created;
  };
  // Nil selects the default driver, and the name is taken in any case. For an unknown name the
  // open error still comes from DBFNTX, which shows that the given name reaches the create step
  // and not the open step.
  const Case cases[] = {
      {Value(), {}, true},
      {Value("dbfntx"), {}, true},
      {Value("NOSUCH"),
       {TableRecord("DBCMD", 1015, "Argument error", false, "NOSUCH", 0, false, false),
        TableRecord("DBFNTX", 1001, "Open error", true, "", ENOENT, true, true, ErrorKind::kOpen)},
       false},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string file = File("driver" + std::to_string(++n) + ".dbf");
    SCOPED_TRACE(file);
    auto exporter = Clients()->Export(Value(3), Value(file));
    // The message with a leading underscore assigns the value, and the one without it reads the
    // value back.
    exporter->send("_cDriver", {c.given});
    exporter->Start();
    std::vector<ErrorRecord> expected = c.errors;
    for (ErrorRecord& r : expected) {
      // The path is made inside the loop, so the case table leaves it empty and it is filled in
      // here for the open error, which names the file.
      if (r.subCode == 1001) r.fileName = file;
    }
    EXPECT_EQ(TakeErrors(), expected);
    EXPECT_EQ(fs::exists(file), c.created);
    EXPECT_EQ(exporter->send("cDriver"), c.given.isNil() ? Value("DBFNTX") : c.given);
    table::CloseAllTables();
  }
}

TEST_F(DbfExport, TheTableIsOpenUnderTheWorkersAlias) {
  auto exporter = Clients()->Export(Value(3), Value(File("client.dbf")));
  // The alias is kept so that a second exporter can be given the same one further down.
  const Value alias = exporter->send("cAlias");
  exporter->Start();
  table::CloseAllTables();
  // A table open elsewhere under that alias makes the open fail.
  const std::string other = File("other.dbf");
  ASSERT_TRUE(
      table::CreateTable(other, Value::NewArray({Value::NewArray({Value("a"), Value("C"), Value(1), Value(0)})})));
  // The other table takes the alias in area 2. Area 1 is selected again afterwards, so the export
  // has a free area and the alias is all that clashes.
  table::Select(2);
  ASSERT_TRUE(table::Open(other, alias.text()));
  table::Select(1);
  auto query = Clients();
  auto second = query->Export(Value(3), Value(File("client.dbf")));
  second->send("_cAlias", {alias});
  second->Start();
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{
                              TableRecord("DBCMD", 1011, "Alias already in use", false, alias.text(), 0, false, true)});
  EXPECT_EQ(exporter->send("cAlias"), alias);
  // The file held three records from the first export. The create step replaced it with an empty
  // table before the open step failed, and no rows were written.
  EXPECT_EQ(DbfBytes(File("client.dbf")).recordCount, 0u);
}

// Export and Start are reached here through their names as messages, and must do the same as the
// direct calls in the other tests.
TEST_F(DbfExport, ExportAndStartByName) {
  auto query = Clients();
  const Value exporter = query->send("Export", {Value(3), Value(File("byname"))});
  ASSERT_TRUE(exporter.as<TQuellarExport>());
  EXPECT_EQ(Send(exporter, "cFileName"), Value(File("byname.dbf")));
  EXPECT_TRUE(Send(exporter, "Start").isNil());
  table::CloseAllTables();
  EXPECT_EQ(DbfBytes(File("byname.dbf")).recordCount, 3u);
}

}  // namespace
}  // namespace quellar::test

// Tables written by the layer, read back by independent dBase readers from
// Debian's packages: python3-dbfread (which also reads the memo file and the
// two-byte C lengths), GDAL's ogrinfo and dbview.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quellar/table/work_areas.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"
#include "tests/table/table_test_support.h"

namespace quellar::table::test {
namespace {

using quellar::test::OgrFeatures;
using quellar::test::RunCommand;
using quellar::test::ShellQuote;

// Each test writes a table through the layer, closes it, then has an outside program read the file
// and compares that program's whole printed output.
class Readers : public ::testing::Test {
 protected:
  // Runs before the members are destroyed, so a table left open by a failed step is closed while
  // `dir` and `errors` still exist.
  void TearDown() override { CloseAllTables(); }

  // Writes `rows` into a new table; each row holds one value per field.
  std::string Write(const std::string& name, const Value& structure, const std::vector<std::vector<Value>>& rows) {
    const std::string file = (dir / name).string();
    // The checks here are EXPECT, since gtest's ASSERT macros cannot be used in a function that
    // returns a value. A failed step is therefore recorded and the rest still runs.
    EXPECT_TRUE(CreateTable(file, structure));
    EXPECT_TRUE(Open(file, "R"));
    for (const auto& row : rows) {
      EXPECT_TRUE(Append());
      // Field positions count from 1 and row indexes from 0, hence `i + 1`.
      for (size_t i = 0; i < row.size(); ++i) EXPECT_TRUE(Store(i + 1, row[i]));
    }
    // The readers are separate processes that open the file by name, so the table is closed before
    // its path is returned.
    EXPECT_TRUE(Close());
    EXPECT_TRUE(errors.records().empty());
    return file;
  }

  quellar::test::TempDir dir;
  RecordingErrorHandler errors;
};

// NOTE's length of 300 takes two bytes in the field descriptor: 300 = 1 * 256 + 44. Its first
// value fills the field, and the closing "y" shows that the last byte is kept.
TEST_F(Readers, DbfReadSeesEveryTypeAndTheMemoTexts) {
  const std::string file = Write(
      "all.dbf",
      Structure({{"name", "C", 20, 0},
                 {"note", "C", 300, 0},
                 {"amount", "N", 12, 2},
                 {"qty", "N", 5, 0},
                 {"born", "D", 8, 0},
                 {"ok", "L", 1, 0},
                 {"memo", "M", 10, 0}}),
      {{Value("Ann"), Value(std::string(299, 'x') + "y"), Value::Real(1234.5, 1), Value(7),
        Value(Date::FromYmd(1990, 5, 17)), Value(true), Value("first memo")},
       {Value("Bob"), Value(""), Value::Real(-0.25, 2), Value(-3), Value(Date()), Value(false),
        Value(std::string(600, 'm'))},
       {Value(""), Value("short"), Value(0), Value(0), Value(Date::FromYmd(2026, 12, 21)), Value(true), Value("")}});
  const auto result = RunCommand(std::string(kDbfRead) + " " + ShellQuote(file));
  ASSERT_EQ(result.exit_status, 0);
  // The first line lists the fields, with names in upper case, and each later line is one record.
  // The same Value(0) prints as 0.0 in AMOUNT, which has decimals, and as 0 in QTY. An empty date
  // or memo comes back as null, an empty C field as "".
  EXPECT_EQ(result.output,
            R"([["NAME", "C", 20, 0], ["NOTE", "C", 300, 0], ["AMOUNT", "N", 12, 2], ["QTY", "N", 5, 0], )"
            R"(["BORN", "D", 8, 0], ["OK", "L", 1, 0], ["MEMO", "M", 10, 0]])"
            "\n"
            R"(["Ann", ")" +
                std::string(299, 'x') +
                R"(y", 1234.5, 7, "1990-05-17", true, "first memo"])"
                "\n"
                R"(["Bob", "", -0.25, -3, null, false, ")" +
                std::string(600, 'm') +
                R"("])"
                "\n"
                R"(["", "short", 0.0, 0, "2026-12-21", true, null])"
                "\n");
}

// ogrinfo and dbview take C lengths from one byte, so their table keeps C
// fields below 256.
Value NarrowStructure() {
  return Structure({{"name", "C", 12, 0}, {"amount", "N", 10, 2}, {"born", "D", 8, 0}, {"ok", "L", 1, 0}});
}

std::vector<std::vector<Value>> NarrowRows() {
  // Stored with two decimals, 1234567.891 becomes 1234567.89, ten characters that exactly fill
  // AMOUNT.
  return {{Value("Ann"), Value::Real(1234567.891, 3), Value(Date::FromYmd(1990, 5, 17)), Value(true)},
          {Value("Bob Smith"), Value(-5), Value(Date::FromYmd(2026, 12, 21)), Value(false)}};
}

TEST_F(Readers, OgrinfoReadsTheRecords) {
  const std::string file = Write("narrow.dbf", NarrowStructure(), NarrowRows());
  // ogrinfo numbers records from 0 and gives the logical field as the text T or F.
  EXPECT_EQ(OgrFeatures(file),
            "OGRFeature(narrow):0\n"
            "  NAME (String) = Ann\n"
            "  AMOUNT (Real) = 1234567.89\n"
            "  BORN (Date) = 1990/05/17\n"
            "  OK (String) = T\n"
            "\n"
            "OGRFeature(narrow):1\n"
            "  NAME (String) = Bob Smith\n"
            "  AMOUNT (Real) = -5.00\n"
            "  BORN (Date) = 2026/12/21\n"
            "  OK (String) = F\n"
            "\n");
}

TEST_F(Readers, DbviewReadsTheRecords) {
  const std::string file = Write("narrow.dbf", NarrowStructure(), NarrowRows());
  // The delimiter is quoted so that the shell does not take it for a pipe. Dates come out as the
  // eight digits stored.
  const auto result = RunCommand("dbview -b -t -d '|' " + ShellQuote(file));
  ASSERT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.output, "Ann|1234567.89|19900517|T|\nBob Smith|-5.00|20261221|F|\n");
}

}  // namespace
}  // namespace quellar::table::test

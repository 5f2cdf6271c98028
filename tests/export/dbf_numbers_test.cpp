// Numeric columns at their declared and their type limits, positive and
// negative, exported to N fields: each value keeps its digits (exact types)
// or its value (FLOAT, DOUBLE, with as many decimals as fit), the table is
// read back by python3-dbfread, ogrinfo and dbview, and only a value whose
// integer part is wider than its field is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quellar/core/text.h"
#include "quellar/export/export.h"
#include "quellar/table/work_areas.h"
#include "tests/export/export_fixture.h"

namespace quellar::test {
namespace {

// Describes one column of the test table and what its field must look like. Entries of sql and
// text at the same index belong together, as the value sent to the server and the text expected in
// the file.
struct NumberColumn {
  const char* name;
  const char* definition;
  int length, decimals;           // of the N field
  std::vector<const char*> sql;   // one literal per row
  std::vector<const char*> text;  // the field's bytes without their leading blanks
};

// The same list builds the table and checks the export, so a new entry is covered by both. Each
// entry needs exactly three values in sql and in text, because the loops run over three rows.
const std::vector<NumberColumn>& Columns() {
  // Exact types get room for every digit, a sign if they can be negative, and a point if they have
  // decimals: DECIMAL(30,10) takes 32 and DECIMAL(10,0) takes 11. FLOAT and DOUBLE give up
  // decimals when the integer part needs the space. In N(20,6), 1e15 uses 16 digits and a point,
  // which leaves three decimals. In N(24,6), 1e20 keeps two decimals and -1e20 one, as the sign
  // takes a byte.
  static const std::vector<NumberColumn> columns = {
      {"tiny", "TINYINT", 4, 0, {"127", "-128", "5"}, {"127", "-128", "5"}},
      {"utiny", "TINYINT UNSIGNED", 3, 0, {"255", "0", "200"}, {"255", "0", "200"}},
      {"small", "SMALLINT", 6, 0, {"32767", "-32768", "0"}, {"32767", "-32768", "0"}},
      {"medium", "MEDIUMINT", 9, 0, {"8388607", "-8388608", "0"}, {"8388607", "-8388608", "0"}},
      {"i", "INT", 11, 0, {"2147483647", "-2147483648", "0"}, {"2147483647", "-2147483648", "0"}},
      {"ui", "INT UNSIGNED", 10, 0, {"4294967295", "0", "1"}, {"4294967295", "0", "1"}},
      {"big",
       "BIGINT",
       20,
       0,
       {"9223372036854775807", "-9223372036854775808", "-1"},
       {"9223372036854775807", "-9223372036854775808", "-1"}},
      {"ubig",
       "BIGINT UNSIGNED",
       20,
       0,
       {"18446744073709551615", "0", "9007199254740993"},
       {"18446744073709551615", "0", "9007199254740993"}},
      {"dec30",
       "DECIMAL(30,10)",
       32,
       10,
       {"99999999999999999999.9999999999", "-99999999999999999999.9999999999", "0.0000000001"},
       {"99999999999999999999.9999999999", "-99999999999999999999.9999999999", "0.0000000001"}},
      {"dec0", "DECIMAL(10,0)", 11, 0, {"9999999999", "-9999999999", "0"}, {"9999999999", "-9999999999", "0"}},
      {"dec65",
       "DECIMAL(65,30)",
       67,
       30,
       {"99999999999999999999999999999999999.999999999999999999999999999999",
        "-99999999999999999999999999999999999.999999999999999999999999999999", "-0.000000000000000000000000000001"},
       {"99999999999999999999999999999999999.999999999999999999999999999999",
        "-99999999999999999999999999999999999.999999999999999999999999999999", "-0.000000000000000000000000000001"}},
      // The server sends FLOAT values with 6 significant digits.
      {"fl", "FLOAT", 20, 6, {"123456", "-12345", "1e15"}, {"123456.000000", "-12345.000000", "1000000000000000.000"}},
      {"fl_tiny", "FLOAT", 20, 6, {"1.17549e-38", "-16777216", "0.5"}, {"0.000000", "-16777200.000000", "0.500000"}},
      {"dbl",
       "DOUBLE",
       24,
       6,
       {"1e20", "-1e20", "9007199254740992"},
       {"100000000000000000000.00", "-100000000000000000000.0", "9007199254740992.000000"}},
      {"dbl_tiny",
       "DOUBLE",
       24,
       6,
       {"2.2250738585072014e-308", "-0.1", "-123456789012345678"},
       {"0.000000", "-0.100000", "-123456789012345680.0000"}},
      {"f62", "FLOAT(6,2)", 8, 2, {"9999.99", "-9999.99", "0.01"}, {"9999.99", "-9999.99", "0.01"}},
      {"d62", "DOUBLE(6,2)", 8, 2, {"-9999.99", "9999.99", "0.5"}, {"-9999.99", "9999.99", "0.50"}},
      {"f74", "FLOAT(7,4)", 9, 4, {"999.9999", "-999.9999", "0.0001"}, {"999.9999", "-999.9999", "0.0001"}},
      {"f100", "FLOAT(10,0)", 11, 0, {"1234567936", "-1234567936", "0"}, {"1234567936", "-1234567936", "0"}},
      {"d205",
       "DOUBLE(20,5)",
       22,
       5,
       {"999999999999999.99999", "-123456789012345.12345", "-999999999999999.99999"},
       {"1000000000000000.00000", "-123456789012345.12000", "-1000000000000000.0000"}},
      {"yr", "YEAR", 4, 0, {"2155", "1901", "0"}, {"2155", "1901", "0"}},
      {"bits", "BIT(12)", 12, 0, {"b'111111111111'", "0", "b'100000000001'"}, {"4095", "0", "2049"}},
      {"bits64", "BIT(64)", 64, 0, {"~0", "0", "1"}, {"18446744073709551615", "0", "1"}},
  };
  return columns;
}

class DbfNumbers : public ExportFixture {
 protected:
  void SetUp() override {
    ExportFixture::SetUp();
    // The extra key column k fixes the row order, and it puts every tested column one place
    // further on in the exported table.
    std::string create = "CREATE TABLE limits (k INT PRIMARY KEY";
    for (const NumberColumn& c : Columns()) create += std::string(", ") + c.name + " " + c.definition;
    Exec(create + ")");
    for (size_t row = 0; row < 3; ++row) {
      std::string insert = "INSERT INTO limits VALUES (" + std::to_string(row + 1);
      // The literals go into the statement as they are, so the server evaluates entries such as ~0
      // or b'100000000001' itself.
      for (const NumberColumn& c : Columns()) insert += std::string(", ") + c.sql[row];
      Exec(insert + ")");
    }
    // What the setup recorded must not show up in the error lists the tests compare.
    errors_.clear();
  }

  // Closes the table before it returns the path, so the file a caller opens has its final record
  // count. Errors stay in the list for the test to take.
  std::string Export(const std::string& statement, const std::string& name) {
    auto exporter = Query(statement)->Export(Value(3), Value(File(name)));
    exporter->Start();
    table::CloseAllTables();
    return File(name);
  }
};

TEST_F(DbfNumbers, EveryValueOfEveryNumericTypeFitsItsField) {
  const DbfBytes dbf(Export("SELECT * FROM limits ORDER BY k", "limits.dbf"));
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
  ASSERT_EQ(dbf.recordCount, 3u);
  // The one field beyond the list is k. It comes first, which is why column i is field i + 1
  // below.
  ASSERT_EQ(dbf.fields.size(), Columns().size() + 1);
  for (size_t i = 0; i < Columns().size(); ++i) {
    const NumberColumn& c = Columns()[i];
    SCOPED_TRACE(c.definition);
    const DbfBytes::Field& field = dbf.fields[i + 1];
    EXPECT_EQ(field.name, Upper(c.name));
    EXPECT_EQ(field.type, 'N');
    EXPECT_EQ(field.length, static_cast<uint32_t>(c.length));
    EXPECT_EQ(field.decimals, static_cast<uint32_t>(c.decimals));
    for (uint32_t row = 1; row <= 3; ++row) {
      SCOPED_TRACE("row " + std::to_string(row));
      const std::string text = c.text[row - 1];
      // The expected text is padded on the left to the full width: "127" in a field of 4 gets one
      // blank. An entry's text must not be longer than its length, or the subtraction wraps round.
      EXPECT_EQ(dbf.field(row, Upper(c.name)), std::string(c.length - text.size(), ' ') + text);
    }
  }
}

// Each reader parses every field: the fields' texts come back as the numbers
// the table holds.
TEST_F(DbfNumbers, TheReadersTakeEveryField) {
  const std::string file = Export("SELECT * FROM limits ORDER BY k", "limits.dbf");
  const std::string read = DbfRead(file);
  EXPECT_NE(read.find(R"(["DEC30", "N", 32, 10])"), std::string::npos) << read;
  EXPECT_NE(read.find(R"(["DBL", "N", 24, 6])"), std::string::npos) << read;
  // This value is above the signed 64-bit range and still comes back as a whole number with all
  // its digits.
  EXPECT_NE(read.find(", 18446744073709551615, "), std::string::npos) << read;
  // These are the dbl and dbl_tiny values of the first row. The tiny one is far below six decimals
  // and reads as zero.
  EXPECT_NE(read.find(", 1e+20, 0.0, "), std::string::npos) << read;
  // The error stream is joined to the output so that the search for warnings below sees it too.
  const auto ogr = RunCommand("ogrinfo -ro -al -q " + ShellQuote(file) + " 2>&1");
  ASSERT_EQ(ogr.exit_status, 0) << ogr.output;
  EXPECT_EQ(ogr.output.find("Warning"), std::string::npos) << ogr.output;
  EXPECT_NE(ogr.output.find("  D62 (Real) = -9999.99\n"), std::string::npos) << ogr.output;
  // The value does not fit 32 bits, so the reader has to treat the field as a 64-bit integer.
  EXPECT_NE(ogr.output.find("  DEC0 (Integer64) = -9999999999\n"), std::string::npos) << ogr.output;
  const auto dbview = RunCommand("dbview -b -t -d '|' " + ShellQuote(file));
  ASSERT_EQ(dbview.exit_status, 0);
  // The delimiters on both sides make the search match a whole field and not part of a longer
  // number.
  EXPECT_NE(dbview.output.find("|-9223372036854775808|"), std::string::npos) << dbview.output;
  EXPECT_NE(dbview.output.find("|-99999999999999999999.9999999999|"), std::string::npos) << dbview.output;
}

// Beyond the widths chosen for FLOAT and DOUBLE, only values whose integer
// part does not fit are refused: asterisks, error 1021, and the run goes on.
TEST_F(DbfNumbers, OnlyAnIntegerPartWiderThanTheFieldIsRefused) {
  // The FLOAT field is 20 bytes wide and the DOUBLE field 24. The values lie on both sides of
  // those limits: -1e18 needs exactly 20 bytes, while -1e19 needs 21.
  Exec("CREATE TABLE huge (k INT PRIMARY KEY, fl FLOAT, dbl DOUBLE)");
  Exec(
      "INSERT INTO huge VALUES (1, 3.40282e38, 1.7976931348623157e308), (2, -1e19, -1e300),"
      " (3, -1e18, -1e25), (4, 1e20, 1e23)");
  const DbfBytes dbf(Export("SELECT * FROM huge ORDER BY k", "huge.dbf"));
  const ErrorRecord fl = TableRecord("DBFNTX", 1021, "Data width error", false, "FL", 0, false, true);
  const ErrorRecord dbl = TableRecord("DBFNTX", 1021, "Data width error", false, "DBL", 0, false, true);
  // Errors come row by row and, within a row, in column order: both fields in rows 1 and 2, dbl in
  // row 3, fl in row 4.
  EXPECT_EQ(TakeErrors(), (std::vector<ErrorRecord>{fl, dbl, fl, dbl, dbl, fl}));
  ASSERT_EQ(dbf.recordCount, 4u);
  EXPECT_EQ(dbf.field(1, "FL"), std::string(20, '*'));
  EXPECT_EQ(dbf.field(2, "FL"), std::string(20, '*'));
  // The sign and 19 digits fill the field, so the point and all six decimals are dropped and the
  // value is still accepted.
  EXPECT_EQ(dbf.field(3, "FL"), "-1000000000000000000");
  EXPECT_EQ(dbf.field(4, "FL"), std::string(20, '*'));
  EXPECT_EQ(dbf.field(1, "DBL"), std::string(24, '*'));
  EXPECT_EQ(dbf.field(3, "DBL"), std::string(24, '*'));
  // The double nearest 1e23 has 23 integer digits, written as it is.
  EXPECT_EQ(dbf.field(4, "DBL"), " 99999999999999991611392");
}

}  // namespace
}  // namespace quellar::test

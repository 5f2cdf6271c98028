// The DBF export writes a row straight from its cells while the query's hRow
// still waits to be typed. Whatever the column type, value or setting, the
// table and memo files are byte for byte those of the typed path, which
// stores each field from the typed entries of hRow; and a buffer that a
// callback or an error handler changed is written from its entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "quellar/core/error.h"
#include "quellar/core/text.h"
#include "quellar/export/detail/dbf_structure.h"
#include "quellar/export/export.h"
#include "quellar/table/work_areas.h"
#include "tests/export/export_fixture.h"
#include "tests/query/query_fixture.h"

namespace quellar::test {
namespace {

struct GeneratedColumn {
  const char* definition;
  std::vector<const char*> values;  // SQL literals
};

// Every column type a DBF field takes, each with its edge values; the rows
// combine them by a stride, so that each row mixes other edges.
const std::vector<GeneratedColumn>& Generated() {
  static const std::vector<GeneratedColumn> columns = {
      {"c_tiny TINYINT(1)", {"NULL", "0", "1", "-128", "127"}},
      {"c_bit BIT(8)", {"NULL", "b'0'", "b'1'", "b'11111111'"}},
      {"c_small SMALLINT", {"NULL", "-32768", "32767", "0", "-1"}},
      {"c_int INT", {"NULL", "-2147483648", "2147483647", "0", "7"}},
      {"c_zero INT(6) ZEROFILL", {"NULL", "0", "42", "4294967295", "123456"}},
      {"c_uint INT UNSIGNED", {"4294967295", "0", "NULL"}},
      {"c_big BIGINT", {"-9223372036854775808", "9223372036854775807", "-1", "NULL"}},
      {"c_ubig BIGINT UNSIGNED", {"18446744073709551615", "9007199254740993", "0"}},
      {"c_float FLOAT", {"NULL", "1.5", "-3.4e38", "1.17549e-38", "0", "-2.5"}},
      {"c_double DOUBLE", {"NULL", "2.25", "1e300", "-1e-300", "0.1", "123456789012345678", "-0.5"}},
      {"c_fsized FLOAT(7,2)", {"12345.67", "-0.5", "0", "NULL"}},
      {"c_dsized DOUBLE(12,0)", {"123456789012", "-1", "NULL"}},
      {"c_dec DECIMAL(10,2)", {"NULL", "12.5", "-0.01", "99999999.99", "-99999999.99", "0", "-0.5"}},
      {"c_dec0 DECIMAL(10,0)", {"9999999999", "-1", "0", "NULL"}},
      {"c_dec65 DECIMAL(65,30)",
       {"99999999999999999999999999999999999.999999999999999999999999999999",
        "-99999999999999999999999999999999999.999999999999999999999999999999", "0", "-0.000000000000000000000000000001",
        "NULL"}},
      {"c_dec55 DECIMAL(5,5)", {"0.12345", "-0.00001", "0", "NULL"}},
      {"c_dec31 DECIMAL(3,1)", {"99.9", "-99.9", "0.5", "NULL"}},
      {"c_year YEAR", {"NULL", "1901", "2155", "0"}},
      {"c_date DATE",
       {"NULL", "'1000-01-01'", "'9999-12-31'", "'2024-02-29'", "'0000-00-00'", "'2023-02-30'", "'2023-00-10'"}},
      {"c_stamp TIMESTAMP NULL", {"NULL", "'2010-08-01 12:39:19'"}},
      {"c_time TIME", {"NULL", "'-838:59:59'", "'12:00:00'"}},
      {"c_datetime DATETIME", {"NULL", "'1000-01-01 00:00:00'", "'9999-12-31 23:59:59'"}},
      {"c_enum ENUM('a','bb')", {"NULL", "'a'", "'bb'", "''"}},
      {"c_set SET('a','b')", {"NULL", "''", "'a,b'"}},
      {"c_text TEXT",
       {"NULL", "''", "'text'", "'ends in blanks  '", "CONCAT('zero', CHAR(0), 'byte')", "'Zoë Müller'",
        "REPEAT('x', 600)", "REPEAT('y', 511)", "'  '", "CONCAT('end', CHAR(26), CHAR(26), 'of file')",
        "CONCAT(REPEAT('m', 510), CHAR(26))", "CONCAT('line', CHAR(13, 10), 'break')",
        "CONCAT('it''s ', CHAR(92), ' \"q\"; DELETE FROM g')"}},
      {"c_tinyblob TINYBLOB", {"NULL", "X'00FF'", "''"}},
      {"c_varchar VARCHAR(30)",
       {"NULL", "''", "'Anne'", "' lead'", "'trail  '", "'Zoë Müller'", "REPEAT('z', 30)",
        "CONCAT(CHAR(26), 'x', CHAR(13, 10))", "CONCAT('a''b', CHAR(92), CHAR(0))"}},
      {"c_char CHAR(5)", {"NULL", "'abc'", "''", "'abcde'"}},
      {"c_varbinary VARBINARY(8)", {"NULL", "X'0102'", "X'0000'", "X'2020'"}},
      {"c_binary BINARY(4)", {"NULL", "'bin'", "X'00'"}},
  };
  return columns;
}

constexpr int kRows = 60;

// Besides every column, one name given to two columns, whose entry holds the
// later column's value: a memo text or a padded text into both a C and an M
// field; a text into the N field of the first (refused, inside a run of
// fields that go as bytes); a logical, a date and a number into a C field
// (each left to its value, which the field refuses).
constexpr const char* kStatement =
    "SELECT *, c_int AS dup3, c_varchar AS dup3, c_varchar AS dup, c_text AS dup, c_text AS dup2,"
    " c_varchar AS dup2, c_varchar AS dup4, c_tiny AS dup4, c_varchar AS dup5, c_date AS dup5,"
    " c_varchar AS dup6, c_dec AS dup6 FROM g ORDER BY id";

class DbfCells : public ExportFixture {
 protected:
  void SetUp() override {
    ExportFixture::SetUp();
    std::string create = "CREATE TABLE g (id INT PRIMARY KEY";
    for (const GeneratedColumn& c : Generated()) create += std::string(", ") + c.definition;
    Exec(create + ") DEFAULT CHARSET=utf8mb4");
    Exec("SET SESSION sql_mode = 'ALLOW_INVALID_DATES'");  // zero dates, zero months and days past the month's
    for (int r = 0; r < kRows; ++r) {
      std::string insert = "INSERT INTO g VALUES (" + std::to_string(r + 1);
      for (size_t c = 0; c < Generated().size(); ++c) {
        const std::vector<const char*>& values = Generated()[c].values;
        // Row 1 is NULL wherever the column takes it.
        insert += std::string(", ") + (r == 0 ? "NULL" : values[(static_cast<size_t>(r) * 7 + c * 3) % values.size()]);
      }
      Exec(insert + ")");
    }
    errors_.clear();
  }

  // The typed path: the export's structure, and each field stored from the
  // typed entry of hRow, row after row.
  void WriteTyped(TQuellarQry& q, const std::string& file) {
    std::vector<exporting::detail::DbfColumn> columns = exporting::detail::DbfColumns(q, Value());
    table::CreateTable(file, exporting::detail::DbfStructure(columns));
    table::Open(file, "TYPED");
    while (!q.Eof()) {
      table::Append();
      for (size_t i = 0; i < columns.size(); ++i) {
        (void)q.hRow.hash()->size();  // the row typed, whatever the field reads
        table::Store(i + 1, exporting::detail::ColumnValue(q.hRow, columns[i]));
      }
      q.Skip();
    }
    table::Close();
  }

  // The export of the same rows, with the three callbacks set.
  void WriteExported(TQuellarQry& q, const std::string& file, const Value& onStart = {}) {
    auto exporter = q.Export(Value(3), Value(file));
    const Value nothing = Value::NewCallback([](Args&) { return Value(); });
    exporter->bOnStart = onStart.isNil() ? nothing : onStart;
    exporter->bOnRow = nothing;
    exporter->bOnEnd = nothing;
    exporter->Start();
    table::Close();
  }

  // The bytes of a table and its memo, the header's date left out.
  static std::string Files(const std::string& file) {
    std::string bytes = ReadFile(file);
    if (bytes.size() > 4) std::fill(bytes.begin() + 1, bytes.begin() + 4, '\0');
    std::string memo = file;
    memo.replace(memo.size() - 4, 4, ".dbt");
    return bytes + "|memo|" + ReadFile(memo);
  }
};

TEST_F(DbfCells, TheExportWritesTheBytesOfTheTypedEntries) {
  struct Case {
    const char* what;
    bool padRight;
    bool logical;
  };
  const Case cases[] = {
      {"padding on, logical values on", true, true},
      {"padding off", false, true},
      {"logical values off", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedSetting padding(Q_SETPADRIGHT, c.padRight);
    ScopedSetting logical(Q_LOGICALVALUE, c.logical);
    RecordingErrorHandler typedErrors;
    auto typed = Query(kStatement);
    ASSERT_EQ(typed->RecCount(), kRows);
    WriteTyped(*typed, File("typed.dbf"));
    RecordingErrorHandler exportedErrors;
    auto exported = Query(kStatement);
    WriteExported(*exported, File("exported.dbf"));
    EXPECT_EQ(Files(File("exported.dbf")), Files(File("typed.dbf")));
    EXPECT_EQ(exportedErrors.records(), typedErrors.records()) << "the values refused, in order";
    EXPECT_FALSE(typedErrors.records().empty()) << "some values are too wide for their field";
  }
}

TEST_F(DbfCells, ABufferChangedBeforeItsStoresIsWrittenFromItsEntries) {
  // bOnStart changes the first row before its stores, and an error handler
  // changes the row it reports on, between the stores of one record: the
  // refusals come from a value stored alone (a FLOAT too wide for its
  // field) and from a text inside a run of fields that go as bytes.
  auto change = [](TQuellarQry& q, const char* text) {
    q.FieldPut(Value("c_varchar"), Value(text));
    q.FieldPut(Value("dup"), Value(text));
  };
  std::vector<std::string> files;
  for (const bool exportIt : {false, true}) {
    auto q = Query(kStatement);
    const ErrorHandler previous = SetErrorHandler([&](const ErrorRecord&) {
      change(*q, "refused");
      return ErrorAction::kDefault;
    });
    change(*q, "started");
    const std::string file = File(exportIt ? "exported.dbf" : "typed.dbf");
    if (exportIt) {
      WriteExported(*q, file, Value::NewCallback([&](Args&) {
        change(*q, "started");
        return Value();
      }));
    } else {
      WriteTyped(*q, file);
    }
    SetErrorHandler(previous);
    files.push_back(Files(file));
  }
  EXPECT_EQ(files[1], files[0]);
  const DbfBytes table(File("exported.dbf"));
  EXPECT_EQ(RTrim(table.field(1, "C_VARCHAR")), "started");
  int refused = 0, refusedInRun = 0;
  for (uint32_t r = 1; r <= table.recordCount; ++r) {
    refused += RTrim(table.field(r, "C_VARCHAR")) == "refused";
    refusedInRun += RTrim(table.field(r, "DUP")) == "refused";
  }
  EXPECT_GT(refused, 0);
  EXPECT_EQ(refusedInRun, static_cast<int>(table.recordCount)) << "every row's text is refused by DUP3";
}

}  // namespace
}  // namespace quellar::test

// The text export's CSV style: the bytes of a file of every kind of value,
// read back by Python's csv module, by the server's LOAD DATA and by
// LibreOffice Calc as the server's own values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quellar/core/date.h"
#include "quellar/core/number.h"
#include "quellar/export/export.h"
#include "quellar/export/text_export.h"
#include "tests/automation/office_csv.h"
#include "tests/support/run_command.h"
#include "tests/text/text_fixture.h"

namespace quellar::test {
namespace {

constexpr const char* kColumns =
    "id INT, name VARCHAR(20), amount DECIMAL(10,2), born DATE, seen DATETIME,"
    " active TINYINT(1), flag BIT(1), note TEXT, ratio DOUBLE";

class CsvStyle : public TextExportFixture {
 protected:
  void SetUp() override {
    TextExportFixture::SetUp();
    Exec(std::string("CREATE TABLE mix (") + kColumns + ") DEFAULT CHARSET=utf8mb4");
    Exec(
        "INSERT INTO mix VALUES"
        " (1, 'Ann', 1234.5, '1990-05-17', '2026-12-21 10:11:12', 1, b'1', 'plain', 0.1),"
        " (2, 'Smith; \"Bob\"', -5, '0000-00-00', NULL, 0, b'0', 'two\\r\\nlines', -2.5),"
        " (3, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),"
        " (4, 'back\\\\slash', 0, '2000-01-01', '2000-01-01 00:00:00', 2, b'1', 'Ж é \\'x\\'', 1e300)");
  }

  std::string Export(const std::string& name, const std::string& delimiter = ";") {
    const std::string file = File(name);
    auto exporter = NewTextExport(Query("SELECT * FROM mix ORDER BY id"), file);
    auto worker = std::static_pointer_cast<TQuellarToText>(exporter->oExport);
    worker->cStyle = Value("CSV");
    worker->cFieldDelimiter = delimiter;
    worker->lAddHeader = true;
    exporter->Start();
    EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
    return file;
  }
};

// The rows of the table, field by field, as the server holds them; NULL as
// nothing.
const char* const kRows =
    "id|name|amount|born|seen|active|flag|note|ratio\n"
    "1|Ann|1234.50|1990-05-17|2026-12-21 10:11:12|1|1|plain|0.1\n"
    "2|Smith; \"Bob\"|-5.00|0000-00-00||0|0|two\\r\\nlines|-2.5\n"
    "3||||||||\n"
    "4|back\\slash|0.00|2000-01-01|2000-01-01 00:00:00|2|1|Ж é 'x'|1e300\n";

TEST_F(CsvStyle, ValuesAreUnpaddedAndQualifiedOnlyWhereNeeded) {
  const std::string file = Export("mix.csv");
  EXPECT_EQ(ReadBytes(file),
            "id;name;amount;born;seen;active;flag;note;ratio\r\n"
            "1;Ann;1234.50;1990-05-17;2026-12-21 10:11:12;1;1;plain;0.1\r\n"
            "2;\"Smith; \"\"Bob\"\"\";-5.00;0000-00-00;;0;0;\"two\r\nlines\";-2.5\r\n"
            "3;;;;;;;;\r\n"
            "4;back\\slash;0.00;2000-01-01;2000-01-01 00:00:00;2;1;Ж é 'x';1e300\r\n");
}

// A field changed in the row buffer (not yet saved) is written from its
// value, each kind as the server would send it; the others as sent.
TEST_F(CsvStyle, AChangedFieldIsWrittenFromItsValue) {
  auto q = Query("SELECT id, name, amount, born, active, note FROM mix WHERE id = 2");
  q->FieldPut(Value("name"), Value("Zed, \"Z\""));
  q->FieldPut(Value("amount"), Value(Number::FromText("12.345")));
  q->FieldPut(Value("born"), Value(Date::FromYmd(2024, 3, 5)));
  q->FieldPut(Value("active"), Value(true));
  const std::string file = File("changed.csv");
  auto exporter = NewTextExport(q, file);
  std::static_pointer_cast<TQuellarToText>(exporter->oExport)->cStyle = Value("csv");
  exporter->Start();
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
  EXPECT_EQ(ReadBytes(file), "2;\"Zed, \"\"Z\"\"\";12.345;2024-03-05;1;\"two\r\nlines\"\r\n");
}

// Rows moved to after GetBlankRow, append mode still on, hold the cells they
// were read from: NULL, zero dates and the server's digits are written as
// for any other row.
TEST_F(CsvStyle, RowsReadWhileAppendModeIsOnAreWrittenAsTheServerSentThem) {
  auto q = Query("SELECT * FROM mix ORDER BY id");
  q->GetBlankRow(Value(false));
  ASSERT_TRUE(q->lAppend);
  q->GoTop();
  const std::string file = File("appending.csv");
  auto exporter = NewTextExport(q, file);
  std::static_pointer_cast<TQuellarToText>(exporter->oExport)->cStyle = Value("CSV");
  exporter->Start();
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
  EXPECT_EQ(ReadBytes(file),
            "1;Ann;1234.50;1990-05-17;2026-12-21 10:11:12;1;1;plain;0.1\r\n"
            "2;\"Smith; \"\"Bob\"\"\";-5.00;0000-00-00;;0;0;\"two\r\nlines\";-2.5\r\n"
            "3;;;;;;;;\r\n"
            "4;back\\slash;0.00;2000-01-01;2000-01-01 00:00:00;2;1;Ж é 'x';1e300\r\n");
}

TEST_F(CsvStyle, PythonsCsvModuleReadsTheServersValues) {
  for (const char* delimiter : {";", ",", "\t"}) {
    SCOPED_TRACE(delimiter);
    const std::string file = Export("mix.csv", delimiter);
    EXPECT_EQ(PythonOutput("import csv, sys\n"
                           "for row in csv.reader(open(sys.argv[1], encoding='utf-8', newline=''),"
                           " delimiter=sys.argv[2]):\n"
                           "  print('|'.join(f.replace('\\r\\n', '\\\\r\\\\n') for f in row))\n",
                           {file, delimiter}),
              kRows);
  }
}

TEST_F(CsvStyle, TheServersLoaderReadsTheRowsBack) {
  const std::string file = Export("mix.csv");
  Exec(std::string("CREATE TABLE back (") + kColumns + ") DEFAULT CHARSET=utf8mb4");
  // An empty field is NULL; the file holds no escapes, only qualifiers.
  const TestServer at = address_;
  const std::string load =
      "LOAD DATA LOCAL INFILE " + ShellQuote(file) +
      " INTO TABLE back CHARACTER SET utf8mb4 FIELDS TERMINATED BY ';' ENCLOSED BY '\"' ESCAPED BY ''"
      " LINES TERMINATED BY '\\r\\n' IGNORE 1 LINES"
      " (id, @name, @amount, @born, @seen, @active, @flag, @note, @ratio)"
      " SET name = NULLIF(@name, ''), amount = NULLIF(@amount, ''), born = NULLIF(@born, ''),"
      " seen = NULLIF(@seen, ''), active = NULLIF(@active, ''), flag = CAST(NULLIF(@flag, '') AS UNSIGNED),"
      " note = NULLIF(@note, ''), ratio = NULLIF(@ratio, '')";
  const CommandResult loaded =
      RunCommand("MYSQL_PWD=" + ShellQuote(at.password) +
                 " mariadb --no-defaults --local-infile=1 --protocol=TCP --host=" + ShellQuote(at.host) +
                 " --port=" + std::to_string(at.port) + " --user=" + ShellQuote(at.user) + " " +
                 ShellQuote(Database()) + " -e " + ShellQuote("SET sql_mode = ''; " + load) + " 2>&1");
  ASSERT_EQ(loaded.exit_status, 0) << loaded.output;
  auto same = Query(
      "SELECT COUNT(*) FROM mix a JOIN back b ON a.id = b.id AND a.name <=> b.name AND a.amount <=> b.amount"
      " AND a.born <=> b.born AND a.seen <=> b.seen AND a.active <=> b.active AND a.flag <=> b.flag"
      " AND a.note <=> b.note AND a.ratio <=> b.ratio");
  EXPECT_EQ(same->FieldGet(Value(1)), Value(4));
}

TEST_F(CsvStyle, LibreOfficeReadsTheServersValues) {
  Export("mix.txt");
  // Calc reads the file (";" between fields, '"' around them, UTF-8, every
  // column as text) and writes it again with "," between fields.
  const std::string csv = platform::automation::test::ConvertToCsv(
      dir_, "mix.txt", "Text - txt - csv (StarCalc):59,34,76,1,1/2/2/2/3/2/4/2/5/2/6/2/7/2/8/2/9/2");
  EXPECT_EQ(PythonOutput("import csv, sys\n"
                         "for row in csv.reader(open(sys.argv[1], encoding='utf-8', newline='')):\n"
                         "  print('|'.join(f.replace('\\n', '\\\\r\\\\n') for f in row))\n",
                         {File("mix.csv")}),
            kRows);
  EXPECT_FALSE(csv.empty());
}

}  // namespace
}  // namespace quellar::test

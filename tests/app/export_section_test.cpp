// The exporter program with a section "export" in its settings: each format
// written on a pseudo-terminal and to a pipe and read back by an independent
// reader (dbfread, Python's csv module, openpyxl), the defaults against a run
// without the section, and what is reported before any file is written: a
// type or switch the program cannot use, a statement without a result set.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstdint>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/app/program_fixture.h"

namespace quellar::test {
namespace {

const std::regex kElapsed("Elapse time: 00:00:[0-5][0-9]");
const std::regex kPipedRun("\nStarted...\n        100.00%\nElapse time: 00:00:[0-5][0-9]\nFinished...\n");
const std::regex kPipedRunWithoutRows("\nStarted...\n\nElapse time: 00:00:[0-5][0-9]\nFinished...\n");

// The rows of a delimited text file as Python's csv module reads them, one
// line each, the cells stripped of their padding and joined by "|". The
// arguments are the delimiter and the qualifier ("" for none).
constexpr const char* kCsvReader =
    "import csv, sys\n"
    "path, delimiter, qualifier = sys.argv[1:]\n"
    "options = {'quotechar': qualifier} if qualifier else {'quoting': csv.QUOTE_NONE}\n"
    "with open(path, newline='', encoding='utf-8') as f:\n"
    "    for row in csv.reader(f, delimiter=delimiter, **options):\n"
    "        print('|'.join(cell.strip() for cell in row))\n";

// The cells of a workbook's sheet as openpyxl reads them, one row a line,
// joined by "|": whole numbers without a fraction, texts stripped, dates as
// YYYY-MM-DD, formulas as written, empty cells as "-".
constexpr const char* kWorkbookReader =
    "import datetime, sys, openpyxl\n"
    "def cell(v):\n"
    "    if v is None: return '-'\n"
    "    if isinstance(v, bool): return str(v)\n"
    "    if isinstance(v, float) and v.is_integer(): return str(int(v))\n"
    "    if isinstance(v, datetime.datetime): return v.date().isoformat()\n"
    "    return str(v).strip()\n"
    "for row in openpyxl.load_workbook(sys.argv[1]).active.iter_rows(values_only=True):\n"
    "    print('|'.join(cell(v) for v in row))\n";

class ExportSection : public Program {
 protected:
  void SetUp() override {
    Program::SetUp();
    Sql("CREATE TABLE orders (id INT PRIMARY KEY, name VARCHAR(20), amount DECIMAL(8,2));"
        "INSERT INTO orders VALUES (1, 'Ann', 1.50), (2, 'Bob', -20.25), (3, 'Cy', 300.00)");
  }

  /// The working connection's settings followed by section "export".
  void WriteSection(const std::string& section) { WriteSettings(SettingsText(Settings()) + "[export]\n" + section); }

  std::string Csv(const std::string& name, const std::string& delimiter, const std::string& qualifier) {
    return PythonReads(kCsvReader, name, {delimiter, qualifier});
  }
  std::string Workbook(const std::string& name) { return PythonReads(kWorkbookReader, name); }

  /// The files of the work folder other than connect.ini.
  std::vector<std::string> Written() const {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(work_.path())) {
      if (entry.path().filename() != "connect.ini") names.push_back(entry.path().filename().string());
    }
    return names;
  }

  /// Checks that a run on the terminal ended well, leaving `expected` on
  /// the screen (the elapsed time's row written "Elapse time") and the
  /// cursor on row 5.
  static void ExpectScreen(const RunResult& run, const std::vector<std::string>& expected) {
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errors, "");
    const VtScreen screen = ScreenOf(run.output);
    std::vector<std::string> rows = screen.Rows();
    for (std::string& row : rows) {
      if (std::regex_match(row, kElapsed)) row = "Elapse time";
    }
    EXPECT_EQ(rows, expected) << run.output;
    EXPECT_EQ(screen.cursor(), (platform::Position{5, 0}));
  }
};

// The lines of a message box on `rows` joined by blanks, as one message.
std::string BoxText(const std::vector<std::string>& rows) {
  std::string text;
  for (const std::string& line : BoxLines(rows)) text += (text.empty() ? "" : " ") + line;
  return text;
}

const std::vector<std::string> kFullScreen =
    Blank({"", "Started...", "        100.00%", "Elapse time", "Finished..."}, kScreen.rows);
const std::vector<std::string> kScreenWithoutRows =
    Blank({"", "Started...", "", "Elapse time", "Finished..."}, kScreen.rows);

TEST_F(ExportSection, EachFormatShowsTheSameRunAndWritesItsFile) {
  enum Reader { kDbf, kCsv, kTab, kWorkbook };
  struct Case {
    const char* name;
    std::string section;
    std::string file;
    Reader reader;
    std::string contents;
  };
  const Case cases[] = {
      {"a table of another statement", "query=SELECT id, amount FROM orders ORDER BY id DESC\nfile=orders.dbf\n",
       "orders.dbf", kDbf, "3,300.00\n2,-20.25\n1,1.50\n"},
      {"a table named without its extension", "query=SELECT * FROM orders\nfile=orders\n", "orders.dbf", kDbf,
       "1,1.50\n2,-20.25\n3,300.00\n"},
      {"text with a header, a comma and quotes",
       "query=SELECT id, name, amount FROM orders\nfile=orders.csv\ndelimiter=,\nqualifier=\"\nheader=yes\n",
       "orders.csv", kCsv, "id|name|amount\n1|Ann|1.50\n2|Bob|-20.25\n3|Cy|300.00\n"},
      {"text by type, tab-delimited, a WHERE clause",
       "type=text\nquery=SELECT name, amount FROM orders WHERE id IN (1, 3)\nfile=orders.tab\ndelimiter=\\t\n",
       "orders.tab", kTab, "Ann|1.50\nCy|300.00\n"},
      {"a workbook with totals", "query=SELECT id, name, amount FROM orders\nfile=orders.xlsx\ntotals=yes\n",
       "orders.xlsx", kWorkbook, "id|name|amount\n1|Ann|1.5\n2|Bob|-20.25\n3|Cy|300\n=SUM(A2:A4)|-|=SUM(C2:C4)\n"},
      {"a workbook without header", "query=SELECT name, amount FROM orders\nfile=orders.xlsx\nheader=no\n",
       "orders.xlsx", kWorkbook, "Ann|1.5\nBob|-20.25\nCy|300\n"},
  };
  const auto contents = [&](const Case& c) {
    switch (c.reader) {
      case kDbf:
        return DbfRecords("ID,AMOUNT", c.file);
      case kCsv:
        return Csv(c.file, ",", "\"");
      case kTab:
        return Csv(c.file, "\t", "");
      case kWorkbook:
        return Workbook(c.file);
    }
    return std::string();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteSection(c.section);

    ExpectScreen(OnTerminal(), kFullScreen);
    EXPECT_EQ(Written(), std::vector<std::string>{c.file});
    EXPECT_EQ(contents(c), c.contents);
    fs::remove(work_ / c.file);

    const RunResult piped = Piped();
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(piped.errors, "");
    EXPECT_TRUE(std::regex_match(piped.output, kPipedRun)) << piped.output;
    EXPECT_EQ(contents(c), c.contents);
    fs::remove(work_ / c.file);
  }
}

// A table in a code page: the texts converted, and a character the page
// lacks written as "?"; the end of the run reports the first one and the
// count, as an error unless section "export" allows substitutes.
TEST_F(ExportSection, ACodePageRunReportsWhatItsPageLacks) {
  Sql("CREATE TABLE names (id INT PRIMARY KEY, name VARCHAR(20)) DEFAULT CHARSET=utf8mb4;"
      "INSERT INTO names VALUES (1, 'café ÄÖÜ'), (2, 'Жук и ёж')");
  const std::string names = "query=SELECT name FROM names ORDER BY id\nfile=names.dbf\ncodepage=437\n";
  const std::string reads =
      "import sys, dbfread\n"
      "for record in dbfread.DBF(sys.argv[1]): print(record['NAME'])\n";
  const std::string loss =
      "6 in all; the first: Error DBFNTX/1020  Data type error: NAME record 2: U+0416 (Ж) not in code page 437";

  WriteSection(names);
  const RunResult refused = Piped();
  EXPECT_EQ(refused.status, 1);
  EXPECT_TRUE(refused.errors.starts_with("\nError EXPORT/1007  Characters replaced by a substitute: " + loss +
                                         "\nCalled from "))
      << refused.errors;
  // The table is whole, its texts in 437 and named so in byte 29.
  EXPECT_EQ(PythonReads(reads, "names.dbf"), "café ÄÖÜ\n??? ? ??\n");
  fs::remove(work_ / "names.dbf");

  WriteSection(names + "substitute=yes\n");
  const RunResult allowed = Piped();
  EXPECT_EQ(allowed.status, 0);
  EXPECT_EQ(allowed.errors, "");
  EXPECT_TRUE(allowed.output.ends_with("Finished...\nCharacters replaced by a substitute: " + loss + "\n"))
      << allowed.output;
  EXPECT_EQ(PythonReads(reads, "names.dbf"), "café ÄÖÜ\n??? ? ??\n");
}

// Without the section, with it empty or naming the defaults: the same
// screen, the same output and the same table, down to its bytes.
TEST_F(ExportSection, TheDefaultsAreTheRunWithoutTheSection) {
  MakeClients(3);
  WriteSettings(SettingsText(Settings()));
  const RunResult plain = Piped();
  ASSERT_EQ(plain.status, 0);
  std::string table = ReadFile(work_ / "client.dbf");
  ASSERT_GE(table.size(), 32u);
  table.replace(1, 3, "YMD");  // the day it was written

  const char* const sections[] = {
      "",
      "query=\nfile=\ntype=\n",
      "query=SELECT * FROM clientes\nfile=client.dbf\ntype=dbf\n",
      "file=client\n",
      "delimiter=,\nqualifier=\"\nheader=yes\ntotals=yes\n",
  };
  for (const char* section : sections) {
    SCOPED_TRACE(section);
    fs::remove(work_ / "client.dbf");
    WriteSection(section);
    ExpectScreen(OnTerminal(), kFullScreen);

    fs::remove(work_ / "client.dbf");
    const RunResult piped = Piped();
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(piped.errors, "");
    EXPECT_EQ(std::regex_replace(piped.output, kElapsed, "Elapse time"),
              std::regex_replace(plain.output, kElapsed, "Elapse time"));
    std::string again = ReadFile(work_ / "client.dbf");
    ASSERT_GE(again.size(), 32u);
    again.replace(1, 3, "YMD");
    EXPECT_EQ(again, table);
    EXPECT_EQ(Written(), std::vector<std::string>{"client.dbf"});
  }
}

TEST_F(ExportSection, AStatementWithoutRowsWritesAFileWithoutRows) {
  const std::string query = "query=SELECT id, name FROM orders WHERE id > 100\n";
  struct Case {
    const char* name;
    std::string section;
    std::string file;
    std::string contents;  // as its reader sees it
  };
  const Case cases[] = {
      {"table", query + "file=none.dbf\n", "none.dbf", ""},
      {"text", query + "file=none.txt\n", "none.txt", ""},
      {"text with a header", query + "file=none.csv\nheader=yes\ndelimiter=,\n", "none.csv", "id|name\n"},
      {"workbook", query + "file=none.xlsx\ntotals=yes\n", "none.xlsx", "id|name\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteSection(c.section);
    ExpectScreen(OnTerminal(), kScreenWithoutRows);
    fs::remove(work_ / c.file);

    const RunResult piped = Piped();
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(piped.errors, "");
    EXPECT_TRUE(std::regex_match(piped.output, kPipedRunWithoutRows)) << piped.output;
    EXPECT_EQ(Written(), std::vector<std::string>{c.file});
    if (c.file.ends_with(".dbf")) {
      EXPECT_EQ(DbfRecords("ID,NAME", c.file), "");
      EXPECT_EQ(HeaderOf(ReadFile(work_ / c.file)).records, 0u);
    } else if (c.file.ends_with(".xlsx")) {
      EXPECT_EQ(Workbook(c.file), c.contents);
    } else {
      EXPECT_EQ(Csv(c.file, ",", ""), c.contents);
    }
    fs::remove(work_ / c.file);
  }
}

// A statement that is not a SELECT: exported when it gives rows, reported
// before any file when it gives none (it has run by then: the program cannot
// know before), reported by the server when it fails, once.
TEST_F(ExportSection, StatementsThatAreNoSelect) {
  WriteSection("query=SHOW TABLES\nfile=tables.txt\n");
  const RunResult shown = Piped();
  EXPECT_EQ(shown.status, 0);
  EXPECT_EQ(shown.errors, "");
  EXPECT_EQ(Csv("tables.txt", ";", ""), "orders\n");
  fs::remove(work_ / "tables.txt");

  struct Case {
    std::string statement;
    std::string file;
    std::string message;  // how the report begins
  };
  const std::string none = "Error EXPORT/1003  Statement without a result set: ";
  const Case cases[] = {
      {"DO 1", "out.dbf", none + "DO 1"},
      {"DO 1", "out.csv", none + "DO 1"},
      {"DO 1", "out.xlsx", none + "DO 1"},
      {"CREATE TEMPORARY TABLE scratch (n INT)", "out.txt", none + "CREATE TEMPORARY TABLE scratch (n INT)"},
      {"DELETE FROM orders WHERE id > 2", "out.xlsx", none + "DELETE FROM orders WHERE id > 2"},
      {"SELEC * FROM orders", "out.dbf", "Error MYSQL/1064  You have an error in your SQL syntax"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement + " into " + c.file);
    WriteSection("query=" + c.statement + "\nfile=" + c.file + "\n");
    const RunResult onTerminal = OnTerminal({"q"});
    EXPECT_EQ(onTerminal.status, 1);
    EXPECT_TRUE(BoxText(onTerminal.screenAtKeys).starts_with(c.message)) << BoxText(onTerminal.screenAtKeys);
    EXPECT_EQ(BoxLines(onTerminal.screenAtKeys).back(), "[Q]uit");
    EXPECT_EQ(ScreenOf(onTerminal.output).Row(0), "");  // cleared before the statement ran
    EXPECT_TRUE(onTerminal.errors.starts_with("\n" + c.message)) << onTerminal.errors;

    const RunResult piped = Piped();
    EXPECT_EQ(piped.status, 1);
    EXPECT_TRUE(piped.errors.starts_with("\n" + c.message)) << piped.errors;
    if (c.message.starts_with(none)) {
      EXPECT_TRUE(piped.errors.starts_with("\n" + c.message + "\nCalled from ")) << piped.errors;
    }
    EXPECT_EQ(piped.errors.find("\nError", 1), std::string::npos) << piped.errors;  // reported once
    EXPECT_EQ(Written(), std::vector<std::string>{});
  }
  EXPECT_EQ(Sql("SELECT COUNT(*) FROM orders"), "2\n");  // the DELETE ran
}

TEST_F(ExportSection, SettingsTheRunCannotUseAreReportedBeforeAnyConnection) {
  Listener listener;
  std::vector<std::pair<std::string, std::string>> settings = Settings();
  settings[3].second = std::to_string(listener.port());  // a connection would show there
  const std::string unknown = "Error EXPORT/1001  Unknown export type (dbf, text or xlsx): ";
  const std::string neither = "Error EXPORT/1002  Neither yes nor no: ";
  struct Case {
    std::string section;
    std::string message;
  };
  const Case cases[] = {
      {"type=xls\n", unknown + "type=xls"},
      {"file=orders.csv\ntype=csv\n", unknown + "type=csv"},
      {"file=orders.txt\nheader=perhaps\n", neither + "header=perhaps"},
      {"type=xlsx\ntotals=2\n", neither + "totals=2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.section);
    WriteSettings(SettingsText(settings) + "[export]\n" + c.section);
    const RunResult onTerminal = OnTerminal({"q"});
    EXPECT_EQ(onTerminal.status, 1);
    EXPECT_EQ(BoxLines(onTerminal.screenAtKeys), (std::vector<std::string>{c.message, "[Q]uit"}));
    EXPECT_EQ(ScreenOf(onTerminal.output).Row(0), "earlier output");  // not cleared
    EXPECT_TRUE(onTerminal.errors.starts_with("\n" + c.message + "\nCalled from ")) << onTerminal.errors;

    const RunResult piped = Piped();
    EXPECT_EQ(piped.status, 1);
    EXPECT_EQ(piped.output, "");
    EXPECT_TRUE(piped.errors.starts_with("\n" + c.message + "\nCalled from ")) << piped.errors;
    EXPECT_FALSE(listener.Contacted());
    EXPECT_EQ(Written(), std::vector<std::string>{});
  }
}

// Statements the settings reader would change, run through the program: as
// written they are refused before any connection and any file; written with
// the escapes they export exactly the rows of the statement meant.
TEST_F(ExportSection, AStatementIsExportedAsWrittenOrRefused) {
  Sql("CREATE TABLE items (id INT PRIMARY KEY, active INT, code VARCHAR(10), note VARCHAR(20));"
      "INSERT INTO items VALUES (1, 0, '[a]', 'include me'), (2, 1, 'b=c', 'x#y'), (3, 0, 'c', 'a\\\\b'),"
      " (4, 1, 'd', 'a\\\\x3Db')");
  Listener listener;
  std::vector<std::pair<std::string, std::string>> unreachable = Settings();
  unreachable[3].second = std::to_string(listener.port());  // a connection would show there
  const std::string refused = "Error EXPORT/1004  Setting not read as written: ";
  const std::string hash = "\"#\" starts a comment (\\x23 writes \"#\")";
  const std::string equals = "a second \"=\" ends the value (\\x3D writes \"=\")";
  const std::string brackets = "\"[\" and a later \"]\" make a section header (\\x5B and \\x5D write them)";
  const std::string include = "\"include \" reads a file (\\x20 writes the blank)";
  struct Case {
    std::string lines;             // of section export
    std::string outcome;           // the report when refused, else the ids exported
    std::string file = "out.csv";  // the file the run writes
  };
  const Case cases[] = {
      {"query=SELECT id FROM items WHERE active = 0", refused + "query: " + equals},
      {"query=SELECT id FROM items WHERE active \\x3D 0", "1\n3\n"},
      {"query=SELECT id FROM items WHERE note IN ('x#y')", refused + "query: " + hash},
      {"query=SELECT id FROM items WHERE note IN ('x\\x23y')", "2\n"},
      {"query=SELECT id FROM items # the first two", refused + "query: " + hash},
      {"query=SELECT id FROM items WHERE code IN ('[a]')", refused + "query: " + brackets},
      {"query=SELECT id FROM items WHERE code IN ('\\x5Ba\\x5D')", "1\n"},
      {"query=SELECT id FROM items WHERE code IN ('[]')", refused + "query: " + brackets},
      {"query=SELECT id FROM items WHERE note IN ('include me')", refused + "query: " + include},
      {"query=SELECT id FROM items WHERE note IN ('include\\x20me')", "1\n"},
      {"query=SELECT id FROM items WHERE code \\x3D 'b=c'", refused + "query: " + equals},
      {"query=SELECT id FROM items WHERE code \\x3D 'b\\x3Dc'", "2\n"},
      {"query=SELECT id FROM items WHERE ||\n  active = 0", refused + "query: " + equals},
      {"query=SELECT id FROM items WHERE active <> 0 ||\n  ORDER BY id DESC", "4\n2\n"},
      // SQL's own backslash escapes reach the server as written.
      {"query=SELECT id FROM items WHERE note \\x3D 'a\\\\b'", "3\n"},
      {"query=SELECT id FROM items WHERE note \\x3D 'a\\x5C\\x5Cx3Db'", "4\n"},
      {"query=SELECT id FROM items WHERE id IN (1)\nfile=out#1.csv", refused + "file: " + hash},
      {"query=SELECT id FROM items WHERE id IN (1)\nfile=out\\x231.csv", "1\n", "out#1.csv"},
      {"query=SELECT id FROM items\ndelimiter==", refused + "delimiter: " + equals},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    const bool isRefused = c.outcome.starts_with(refused);
    const std::string section = "[export]\nfile=out.csv\n" + c.lines + "\n";
    WriteSettings(SettingsText(isRefused ? unreachable : Settings()) + section);
    const RunResult run = Piped();
    if (isRefused) {
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.output, "");
      EXPECT_TRUE(run.errors.starts_with("\n" + c.outcome + "\nCalled from ")) << run.errors;
      EXPECT_FALSE(listener.Contacted());
      EXPECT_EQ(Written(), std::vector<std::string>{});
    } else {
      EXPECT_EQ(run.status, 0) << run.errors;
      EXPECT_TRUE(std::regex_match(run.output, kPipedRun)) << run.output;
      EXPECT_EQ(Written(), std::vector<std::string>{c.file});
      EXPECT_EQ(Csv(c.file, ";", ""), c.outcome);
    }
    fs::remove(work_ / c.file);
  }
}

// Section mysql keeps the reader's rules as they are: a comment after the
// port and a second "=" in the flags are cut, and the run goes on.
TEST_F(ExportSection, SectionMysqlIsReadByTheReadersRulesAsBefore) {
  std::vector<std::pair<std::string, std::string>> settings = Settings();
  settings[3].second += " # the test server";
  settings[5].second = "0=none";
  WriteSettings(SettingsText(settings) + "[export]\nquery=SELECT id FROM orders\nfile=orders.csv\n");
  const RunResult run = Piped();
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(Csv("orders.csv", ";", ""), "1\n2\n3\n");
}

// A file that cannot be written is reported as each worker reports it, in
// the same box and with the same exit status as the table's.
TEST_F(ExportSection, AFileThatCannotBeWrittenIsReported) {
  struct Case {
    std::string file;
    std::vector<std::string> box;
    std::string report;  // how the error output begins
  };
  const Case cases[] = {
      {"orders.dbf",
       {"Error DBFNTX/1004  Create error: orders.dbf", "(DOS Error 21)", "[Q]uit   [R]etry   [D]efault"},
       "Error DBFNTX/1004  Create error: orders.dbf (DOS Error 21)\nCalled from "},
      {"orders.csv",
       {"Error TEXTFILE/1001  Open error: orders.csv", "(DOS Error 21)", "[Q]uit   [R]etry   [D]efault"},
       "Error TEXTFILE/1001  Open error: orders.csv (DOS Error 21)\nCalled from "},
      {"orders.xlsx",
       {"Error TQUELLAR/9029  Internal Error DISP_E_EXCEPTION: SaveAs: cannot create", "orders.xlsx: Is a directory",
        "[Q]uit"},
       "Error TQUELLAR/9029  Internal Error DISP_E_EXCEPTION: SaveAs: cannot create orders.xlsx: Is a directory\n"
       "Called from "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    WriteSection("query=SELECT * FROM orders\nfile=" + c.file + "\n");
    fs::create_directory(work_ / c.file);  // a directory cannot be made a file: EISDIR
    const RunResult onTerminal = OnTerminal({"q"});
    EXPECT_EQ(onTerminal.status, 1);
    EXPECT_EQ(BoxLines(onTerminal.screenAtKeys), c.box);
    EXPECT_EQ(ScreenOf(onTerminal.output).Row(0), "");
    const RunResult piped = Piped();
    EXPECT_EQ(piped.status, 1);
    EXPECT_TRUE(piped.errors.starts_with("\n" + c.report)) << piped.errors;
    fs::remove(work_ / c.file);
  }
}

// Under a file size limit (a shell's ulimit -f, whose signal would end the
// program), a write past it is reported as each worker reports a write
// error, with the system's code, and the file left is whole: the table's
// header counts the records it holds, the text ends after its last line.
TEST_F(ExportSection, AFileSizeLimitIsAWriteErrorAndLeavesAWholeFile) {
  MakeClients(20000);
  constexpr rlim_t kLimit = 100000;
  struct Case {
    std::string file;
    std::string report;  // how the error output begins
  };
  const Case cases[] = {
      {"clients.dbf", "Error DBFNTX/1011  Write error: clients.dbf (DOS Error 27)\nCalled from "},
      {"clients.csv", "Error TEXTFILE/1011  Write error: clients.csv (DOS Error 27)\nCalled from "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    WriteSection("query=SELECT * FROM clientes ORDER BY id\nfile=" + c.file + "\n");
    const ChildResult child = RunWithPipedOutput([&] {
      rlimit size{};
      getrlimit(RLIMIT_FSIZE, &size);
      size.rlim_cur = kLimit;
      if (setrlimit(RLIMIT_FSIZE, &size) != 0) return 125;
      return ExecProgram(work_.path(), logs_ / "errors.txt", {});
    });
    EXPECT_EQ(child.exit_status, 1) << "ended by the limit's signal: 128 + " << SIGXFSZ;
    const std::string errors = ReadFile(logs_ / "errors.txt");
    EXPECT_TRUE(errors.starts_with("\n" + c.report)) << errors;
    const std::string bytes = ReadFile(work_ / c.file);
    ASSERT_FALSE(bytes.empty());
    EXPECT_LE(bytes.size(), kLimit);
    if (c.file.ends_with(".dbf")) {
      const DbfHeader header = HeaderOf(bytes);
      EXPECT_GT(header.records, 0u);
      EXPECT_EQ(bytes.size(), header.headerLength + uint64_t{header.records} * header.recordLength + 1);
    } else {
      // Every line the file holds is whole and in its place; the program
      // pads texts to their field's 80 bytes.
      std::string lines;
      for (int id = 1; lines.size() < bytes.size(); ++id) {
        std::string name = "client " + std::to_string(id);
        name.resize(80, ' ');
        lines += std::to_string(id) + ";" + name + "\r\n";
      }
      EXPECT_EQ(bytes, lines);
    }
    fs::remove(work_ / c.file);
  }
}

}  // namespace
}  // namespace quellar::test

// Section "export" read from settings files as users write them: the
// defaults, each key, the format taken from the type or the file's
// extension, the escapes of the text worker's delimiter and qualifier, and
// the records of a type or a switch the program cannot use.
#include "app/export_settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <ostream>
#include <string>

#include "app/export_errors.h"
#include "app/settings_file.h"
#include "quellar/core/error.h"
#include "tests/support/temp_dir.h"

namespace quellar::app {

// GoogleTest finds this by argument-dependent lookup, so it has to stand in the named namespace;
// moved into the unnamed one below, it would not be found and failures would print raw bytes. A
// field that takes part in the comparison but is left out here gives failures whose two sides look
// the same.
void PrintTo(const ExportSettings& s, std::ostream* os) {
  // An optional that holds an empty text prints as two quotes and one without a value as unset, so
  // the empty delimiter case below can be told from a missing key.
  const auto text = [](const std::optional<std::string>& t) { return t ? "\"" + *t + "\"" : std::string("unset"); };
  const auto flag = [](const std::optional<bool>& b) { return b ? (*b ? "yes" : "no") : "unset"; };
  *os << "{query \"" << s.query << "\", file \"" << s.file << "\", format " << static_cast<int>(s.format)
      << ", delimiter " << text(s.delimiter) << ", qualifier " << text(s.qualifier) << ", header " << flag(s.header)
      << ", totals " << flag(s.totals) << ", codepage " << (s.codePage ? std::to_string(*s.codePage) : "unset")
      << ", encoding " << (s.encoding ? std::to_string(*s.encoding) : "unset") << ", csv " << s.csv << ", substitute "
      << s.substitute << ", stream " << flag(s.stream) << "}";
}

namespace {

using Format = ExportFormat;

// The settings of a file holding `text`, read by the program's reader.
std::optional<ExportSettings> Read(const std::string& text) {
  // The folder has to outlive the reading, so it is a named local that goes only when the function
  // returns.
  const test::TempDir dir;
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the reader opens it. Binary mode keeps line ends as the case spells them. An empty
  // text still creates a file, one of zero bytes.
  std::ofstream(dir / "connect.ini", std::ios::binary) << text;
  return ReadExportSettings((dir / "connect.ini").string());
}

// Value-initialised, so the expected defaults are whatever the struct itself declares; the
// literals used with the next helper are what pin them to fixed values.
ExportSettings Defaults() { return {}; }

// The default argument repeats the program's default statement. Cases without a query key compare
// equal only while the two agree, so changing the default in the program means changing it here.
ExportSettings With(Format format, std::string file, std::string query = "SELECT * FROM clientes") {
  ExportSettings s;
  s.format = format;
  s.file = std::move(file);
  s.query = std::move(query);
  return s;
}

// Each case compares the whole struct, so a key that changes a field it should not touch fails as
// well as one that is not read.
TEST(ExportSettings, ReadsEachKeyAndLeavesTheRestAtTheirDefaults) {
  const std::string mysql = "[mysql]\nhost=localhost\nuser=u\npsw=p\nport=3306\ndbname=shop\nflags=0\n";
  ExportSettings text = With(Format::kText, "out.csv");
  text.delimiter = ",";
  text.qualifier = "\"";
  text.header = true;
  ExportSettings book = With(Format::kWorkbook, "sheet.xlsx", "SELECT id, name FROM orders WHERE id > 10");
  book.header = false;
  book.totals = true;
  // A type alone changes the format and leaves the file name at its default, hence text written to
  // a name ending in .dbf.
  ExportSettings textDefaults = With(Format::kText, "client.dbf");
  // A delimiter key without a value sets an empty delimiter, whereas query, file, type, header and
  // totals without a value leave their defaults in place.
  ExportSettings emptyDelimiter = With(Format::kText, "out.txt");
  emptyDelimiter.delimiter = "";

  struct Case {
    const char* name;
    std::string file;
    ExportSettings expected;
  };
  const Case cases[] = {
      {"no file at all", "", Defaults()},
      {"only section mysql", mysql, Defaults()},
      {"an empty section", mysql + "[export]\n", Defaults()},
      {"keys written without values", "[export]\nquery=\nfile=\ntype=\nheader=\ntotals=\n", Defaults()},
      {"a section named Export is another one", "[Export]\ntype=text\n", Defaults()},
      {"keys of another case are other keys", "[export]\nType=text\nFILE=x.csv\n", Defaults()},
      {"unknown keys are ignored", "[export]\nformat=xlsx\ncolumns=id\n", Defaults()},
      {"a statement", "[export]\nquery=SELECT id FROM orders\n",
       With(Format::kDbf, "client.dbf", "SELECT id FROM orders")},
      {"a table of another name", "[export]\nfile=orders.dbf\n", With(Format::kDbf, "orders.dbf")},
      {"a table without extension", "[export]\nfile=orders\n", With(Format::kDbf, "orders")},
      {"text, every option", "[export]\nfile=out.csv\ndelimiter=,\nqualifier=\"\nheader=yes\n", text},
      {"text by type alone", "[export]\ntype=text\n", textDefaults},
      {"an empty delimiter", "[export]\nfile=out.txt\ndelimiter=\n", emptyDelimiter},
      {"workbook, every option",
       "[export]\nquery=SELECT id, name FROM orders WHERE id > 10\nfile=sheet.xlsx\nheader=no\ntotals=yes\n", book},
      {"the section before mysql", "[export]\nfile=out.csv\ndelimiter=,\nqualifier=\"\nheader=yes\n" + mysql, text},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh handler for each case, created before the reading so that it is there when something
    // is reported; records of one case cannot count against the next.
    RecordingErrorHandler errors;
    // An optional without a value is unequal to any settings, so a refused file fails here without
    // being dereferenced.
    EXPECT_EQ(Read(c.file), c.expected);
    EXPECT_TRUE(errors.records().empty());
  }
}

// Covers the keys that belong to one format (codepage for tables, encoding and style for text) and
// substitute and stream, which are read for both.
TEST(ExportSettings, CodePagesStylesAndSubstitutes) {
  ExportSettings table = With(Format::kDbf, "t.dbf");
  table.codePage = 437;
  table.substitute = true;
  ExportSettings utf8 = With(Format::kText, "t.txt");
  // Zero is the value for UTF-8, in either spelling; any other encoding is kept as its page
  // number, as 866 below.
  utf8.encoding = 0;
  ExportSettings page = With(Format::kText, "t.txt");
  page.encoding = 866;
  // The csv style also sets the delimiter to a comma when none is given. A delimiter written in
  // the section wins over that and leaves the style on, as the tab case shows.
  ExportSettings csv = With(Format::kText, "t.csv");
  csv.csv = true;
  csv.delimiter = ",";
  ExportSettings csvTabs = csv;
  csvTabs.delimiter = "\t";
  // Naming the padded style gives the same settings as naming none: csv stays false and the
  // delimiter unset. The text case with a codepage key shares this expectation because that key is
  // ignored there.
  ExportSettings padded = With(Format::kText, "t.csv");
  ExportSettings stored = With(Format::kDbf, "t.dbf");
  // The switch has three states: no is stored as false, while a missing or empty key stays unset,
  // so the two must not be merged.
  stored.stream = false;
  ExportSettings streamed = With(Format::kText, "t.txt");
  streamed.stream = true;
  struct Case {
    std::string section;
    ExportSettings expected;
  };
  const Case cases[] = {
      {"file=t.dbf\ncodepage=437\nsubstitute=yes\n", table},
      {"file=t.txt\nencoding=UTF-8\n", utf8},
      {"file=t.txt\nencoding=utf8\n", utf8},
      {"file=t.txt\nencoding=866\n", page},
      {"file=t.csv\nstyle=CSV\n", csv},
      {"file=t.csv\nstyle=csv\ndelimiter=\\t\n", csvTabs},
      {"file=t.csv\nstyle=padded\n", padded},
      // Keys of the other formats are ignored.
      {"file=t.csv\ncodepage=437\n", padded},
      {"file=t.dbf\ncodepage=437\nencoding=nowhere\nstyle=odd\nsubstitute=yes\n", table},
      {"file=t.dbf\nstream=no\n", stored},
      {"file=t.txt\nstream=ON\n", streamed},
      {"file=t.txt\nstream=\n", With(Format::kText, "t.txt")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.section);
    RecordingErrorHandler errors;
    EXPECT_EQ(Read("[export]\n" + c.section), c.expected);
    EXPECT_TRUE(errors.records().empty());
  }
}

TEST(ExportSettings, TheTypeWinsOverTheExtensionWhichWinsOverTheDefault) {
  struct Case {
    std::string section;
    Format format;
  };
  // Only the last extension of the file name counts, in any case: a.csv.bak falls back to a table,
  // and the dot in dir.v2 plays no part. An unknown extension such as .xls is no error and gives a
  // table, while type=xls is refused in a later test.
  const Case cases[] = {
      {"file=a.dbf", Format::kDbf},
      {"file=a.txt", Format::kText},
      {"file=a.csv", Format::kText},
      {"file=A.CSV", Format::kText},
      {"file=dir.v2/a.xlsx", Format::kWorkbook},
      {"file=a.XLSX", Format::kWorkbook},
      {"file=a", Format::kDbf},
      {"file=a.json", Format::kDbf},
      {"file=a.xls", Format::kDbf},
      {"file=a.csv.bak", Format::kDbf},
      {"file=a.csv\ntype=dbf", Format::kDbf},
      {"file=a.dbf\ntype=text", Format::kText},
      {"file=a.txt\ntype=xlsx", Format::kWorkbook},
      {"file=a\ntype=TEXT", Format::kText},
      {"file=a\ntype=Xlsx", Format::kWorkbook},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.section);
    const std::optional<ExportSettings> settings = Read("[export]\n" + c.section + "\n");
    // An assertion rather than an expectation, because the next line dereferences the optional.
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->format, c.format);
  }
}

TEST(ExportSettings, SwitchesTakeTheUsualWordsForYesAndNo) {
  struct Case {
    std::string word;
    bool meant;
  };
  const Case cases[] = {
      {"yes", true}, {"Y", true},    {"true", true}, {"TRUE", true}, {"t", true},      {".T.", true},
      {"on", true},  {"1", true},    {"no", false},  {"N", false},   {"false", false}, {"False", false},
      {"f", false},  {".f.", false}, {"OFF", false}, {"0", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    // A workbook is used because it reads both switches; a text file would ignore totals. The last
    // line has no line end, so this also covers a file that stops right after a value.
    const std::optional<ExportSettings> s = Read("[export]\nfile=a.xlsx\nheader=" + c.word + "\ntotals=" + c.word);
    ASSERT_TRUE(s);
    // Compares the optional itself: an unset switch is unequal to false, so a key that was ignored
    // fails even for the words meaning no.
    EXPECT_EQ(s->header, c.meant);
    EXPECT_EQ(s->totals, c.meant);
  }
}

TEST(ExportSettings, KeysOfAnotherFormatAreNeitherReadNorChecked) {
  // With no file or type this is a table, for which maybe is not even looked at; the same word
  // after header= in a text file is refused in a later test.
  const std::optional<ExportSettings> table = Read("[export]\ndelimiter=,\nqualifier=\"\nheader=maybe\ntotals=maybe\n");
  EXPECT_EQ(table, Defaults());
  const std::optional<ExportSettings> text = Read("[export]\nfile=a.txt\ntotals=maybe\n");
  EXPECT_EQ(text, With(Format::kText, "a.txt"));
  ExportSettings book = With(Format::kWorkbook, "a.xlsx");
  book.header = true;
  EXPECT_EQ(Read("[export]\nfile=a.xlsx\nheader=on\ndelimiter=,\n"), book);
}

TEST(ExportSettings, DelimiterAndQualifierTakeEscapesForWhatALineCannotHold) {
  struct Case {
    std::string written;
    std::string meant;
  };
  // These are C++ literals, so the file holds half the backslashes shown. Two backslashes and a t
  // become one backslash and a t, not a tab: a pair is consumed before what follows is looked at.
  // Incomplete or unknown escapes, such as \x2 or \n, stay as written.
  const Case cases[] = {
      {",", ","},     {";", ";"},           {"|", "|"},       {"\\t", "\t"},      {"\\x20", " "},
      {"\\x23", "#"}, {"\\x3d\\x3D", "=="}, {"\\\\", "\\"},   {"\\\\t", "\\t"},   {"a\\tb", "a\tb"},
      {"\\", "\\"},   {"\\n", "\\n"},       {"\\x2", "\\x2"}, {"\\xg0", "\\xg0"}, {"', '", "', '"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    // Checked first on the function alone, then through a file. The \x20 case must still give one
    // blank there, so escapes have to be resolved after the reader has trimmed the line.
    EXPECT_EQ(UnescapeSetting(c.written), c.meant);
    const std::optional<ExportSettings> s =
        Read("[export]\nfile=a.txt\ndelimiter=" + c.written + "\nqualifier=" + c.written + "\n");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->delimiter, c.meant);
    EXPECT_EQ(s->qualifier, c.meant);
  }
}

// Spells out the expected record by hand instead of calling the program's own builder, so that a
// changed description or severity shows up as a difference.
ErrorRecord Record(ExportError error, const std::string& description, const std::string& operation) {
  ErrorRecord r;
  r.subsystem = "EXPORT";
  r.subCode = error;
  r.severity = kSeverityError;
  r.description = description;
  r.operation = operation;
  return r;
}

TEST(ExportSettings, AnUnknownTypeOrSwitchIsReportedAndGivesNothing) {
  const auto record = Record;
  const ErrorRecord xls = record(kExportUnknownType, "Unknown export type (dbf, text or xlsx)", "type=xls");
  struct Case {
    std::string section;
    ErrorRecord expected;
  };
  // The operation is the key and value as written, and names only the offending key, as with
  // totals=2 after a valid header. A bad type is refused even when the extension would settle the
  // format, and a code page must be a number to its last character, so 437x fails.
  const Case cases[] = {
      {"type=xls", xls},
      {"file=a.xlsx\ntype=xls", xls},
      {"type=csv", record(kExportUnknownType, "Unknown export type (dbf, text or xlsx)", "type=csv")},
      {"type=3", record(kExportUnknownType, "Unknown export type (dbf, text or xlsx)", "type=3")},
      {"type=dbf text", record(kExportUnknownType, "Unknown export type (dbf, text or xlsx)", "type=dbf text")},
      {"file=a.txt\nheader=maybe", record(kExportNotASwitch, "Neither yes nor no", "header=maybe")},
      {"file=a.xlsx\nheader=yes\ntotals=2", record(kExportNotASwitch, "Neither yes nor no", "totals=2")},
      {"type=xlsx\nheader=oui", record(kExportNotASwitch, "Neither yes nor no", "header=oui")},
      {"type=text\nsubstitute=maybe", record(kExportNotASwitch, "Neither yes nor no", "substitute=maybe")},
      {"stream=later", record(kExportNotASwitch, "Neither yes nor no", "stream=later")},
      {"codepage=1234", record(kExportUnknownCodePage, "Unknown code page", "codepage=1234")},
      {"codepage=utf-8", record(kExportUnknownCodePage, "Unknown code page", "codepage=utf-8")},
      {"codepage=437x", record(kExportUnknownCodePage, "Unknown code page", "codepage=437x")},
      {"type=text\nencoding=latin1", record(kExportUnknownCodePage, "Unknown code page", "encoding=latin1")},
      {"type=text\nstyle=tsv", record(kExportUnknownStyle, "Unknown text style (padded or csv)", "style=tsv")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.section);
    RecordingErrorHandler errors;
    EXPECT_EQ(Read("[export]\n" + c.section + "\n"), std::nullopt);
    // Compares the full list, so a second report of the same mistake fails too.
    EXPECT_EQ(errors.records(), std::vector<ErrorRecord>{c.expected});
  }
  EXPECT_EQ(ErrorMessageText(xls), "Error EXPORT/1001  Unknown export type (dbf, text or xlsx): type=xls");
}

// Only the escapes of the characters a line cannot hold are read in a
// statement or a file name; every other backslash is the statement's own.
TEST(ExportSettings, QueryAndFileReadOnlyTheEscapesOfWhatALineCannotHold) {
  struct Case {
    std::string written;
    std::string meant;
  };
  // One pass from left to right, whose output is not read again: \x5Cx3D gives the four characters
  // \x3D, not an equals sign. Unlike in a delimiter, two backslashes are no pair: in \\x23 the
  // first is kept and the second starts the escape, giving \#. Codes outside the reserved set,
  // such as \x41 and \x00, stay as written.
  const Case cases[] = {
      {"id \\x3D 1", "id = 1"},
      {"\\x3d\\x23\\x5b\\x5d", "=#[]"},
      {"'\\x5Ba\\x5D'", "'[a]'"},
      {"'include\\x20me'", "'include me'"},
      {"a \\x7C\\x7C b", "a || b"},
      {"\\x20both ends\\x20", " both ends "},
      {"'a\\x0Ab\\x0D\\x09'", "'a\nb\r\t'"},
      {"\\x5C", "\\"},
      {"\\x5Cx3D", "\\x3D"},
      {"\\\\x23", "\\#"},
      {"'a\\\\b' '\\n' '\\t' 'it\\'s'", "'a\\\\b' '\\n' '\\t' 'it\\'s'"},
      {"'\\x41' '\\x00' '\\x3'", "'\\x41' '\\x00' '\\x3'"},
      {"'\\x3G' '\\x' '\\", "'\\x3G' '\\x' '\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    EXPECT_EQ(UnescapeReserved(c.written), c.meant);
    // One text serves as both statement and file name, which works because the settings are only
    // read here and nothing is run or opened.
    const std::optional<ExportSettings> s = Read("[export]\nquery=" + c.written + "\nfile=" + c.written + "\n");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->query, c.meant);
    EXPECT_EQ(s->file, c.meant);
  }
}

// A key line of section "export" that the reader cuts or reads as another
// kind of line is refused, naming its key and what to write instead; the
// same lines elsewhere are read by the reader's rules as ever.
TEST(ExportSettings, AKeyLineNotReadAsWrittenIsReportedAndGivesNothing) {
  // Each text names the escape that writes the character, and those escapes are among the ones the
  // previous test shows being read in a statement.
  const std::string hash = "\"#\" starts a comment (\\x23 writes \"#\")";
  const std::string equals = "a second \"=\" ends the value (\\x3D writes \"=\")";
  const std::string brackets = "\"[\" and a later \"]\" make a section header (\\x5B and \\x5D write them)";
  const std::string include = "\"include \" reads a file (\\x20 writes the blank)";
  struct Case {
    std::string file;
    std::string operation;  // empty when the settings are read
  };
  // Continued lines are checked once joined, so an equals sign after || counts as the second. With
  // both signs present, as in a = '#', the comment sign is the one reported. Unknown keys are
  // checked too, and so is a line whose key is repeated later. For totals=[yes] the brackets are
  // reported, not the bad switch. The cases with an empty operation hold such characters only in
  // other sections, before any section, in comments or in an include line.
  const Case cases[] = {
      {"[export]\nquery=SELECT * FROM clientes WHERE active = 0\n", "query: " + equals},
      {"[export]\nquery=SELECT * FROM t WHERE a = '#'\n", "query: " + hash},
      {"[export]\nquery=SELECT * FROM t # the active ones\n", "query: " + hash},
      {"[export]\nquery=SELECT * FROM t WHERE code IN ('[a]')\n", "query: " + brackets},
      {"[export]\nquery=SELECT '[]'\n", "query: " + brackets},
      {"[export]\nquery=SELECT 'include me'\n", "query: " + include},
      {"[export]\nquery=SELECT 1 include \t", "query: " + include},
      {"[export]\nquery=SELECT * FROM t WHERE ||\n  a = 0\n", "query: " + equals},
      {"[export]\nfile=out#1.csv\n", "file: " + hash},
      {"[export]\nfile=a.csv\ndelimiter==\n", "delimiter: " + equals},
      {"[export]\ntype=text # for the clerk\n", "type: " + hash},
      {"[export]\nfile=a.xlsx\ntotals=[yes]\n", "totals: " + brackets},
      {"[export]\nnote=see # below\nquery=SELECT 1\n", "note: " + hash},
      {"[export]\nquery = SELECT 1 = 1\nquery=SELECT 2\n", "query: " + equals},
      {"[mysql]\nq=x\n[export]\nfile=x.txt\ninclude more.ini\n", ""},
      {"[export]\nquery=SELECT 1\n[mysql]\npsw=a=b#c\nhost=[h]\n", ""},
      {"psw=a#b\nquery=a=b\n[export]\nquery=SELECT 1\n", ""},
      {"[export]\n# query=SELECT * FROM t WHERE a = 0\n; file=a#b\nquery=SELECT 1 ||\n\n", ""},
      {"[export] # query=x=y\nquery=SELECT 1\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    RecordingErrorHandler errors;
    const std::optional<ExportSettings> settings = Read(c.file);
    if (c.operation.empty()) {
      EXPECT_TRUE(settings);
      EXPECT_EQ(errors.records(), std::vector<ErrorRecord>{});
    } else {
      EXPECT_EQ(settings, std::nullopt);
      EXPECT_EQ(errors.records(),
                std::vector<ErrorRecord>{Record(kExportNotAsWritten, "Setting not read as written", c.operation)});
    }
  }
  // Built by the program's own function this time, which ties the code to its number 1004 and its
  // description. The text has two colons in a row of parts: description, then key, then reason.
  EXPECT_EQ(ErrorMessageText(ExportErrorRecord(kExportNotAsWritten, "query: " + equals)),
            "Error EXPORT/1004  Setting not read as written: query: a second \"=\" ends the value (\\x3D writes "
            "\"=\")");
}

}  // namespace
}  // namespace quellar::app

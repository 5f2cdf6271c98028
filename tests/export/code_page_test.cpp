// The code page of a DBF export's table: every offered page written from the
// texts of a utf8mb4 connection, with the page's language-driver byte and C
// fields as wide as the column's characters in it, read back by dbfread,
// GDAL's ogrinfo and LibreOffice; every character the page lacks reported
// and counted; and without a chosen page, the page of the connection's
// character set, with the bytes it always gave.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "quellar/core/character_sets.h"
#include "quellar/core/text.h"
#include "quellar/core/text_converter.h"
#include "quellar/export/dbf_export.h"
#include "quellar/server/server.h"
#include "tests/automation/office_csv.h"
#include "tests/export/export_fixture.h"

namespace quellar::test {
namespace {

using namespace std::string_literals;

std::string Hex(std::string_view bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  for (const char c : bytes) {
    hex += digits[static_cast<unsigned char>(c) >> 4];
    hex += digits[static_cast<unsigned char>(c) & 0xF];
  }
  return hex;
}

std::string Unhex(const std::string& hex) {
  std::string bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return bytes;
}

// Texts of the characters a page holds (every one of a single-byte page,
// every 40th two-byte one of a double-byte page) in UTF-8, cut into pieces
// of at most `length` characters, and one text of characters it lacks.
struct PageTexts {
  std::vector<std::string> held;
  std::string lacking;           // UTF-8, characters held and lacking mixed
  std::string lackingAsWritten;  // with "?" for each one lacking
  size_t lackingCount = 0;
  std::string firstLacking;  // DescribeLostCharacter of the first
};

PageTexts TextsOf(const CodePage& page, size_t length) {
  std::unique_ptr<TextConverter> up = TextConverter::Make(page.encoding, Utf8Encoding());
  std::unique_ptr<TextConverter> down = TextConverter::Make(Utf8Encoding(), page.encoding);
  std::vector<std::string> characters;
  const auto add = [&](const std::string& bytes) {
    std::string one;
    if (up->Convert(bytes, one).count != 0) return;
    // One character: a lead byte of one with a trail byte of its own is two.
    if (std::count_if(one.begin(), one.end(), [](char c) { return (c & 0xC0) != 0x80; }) != 1) return;
    const unsigned char first = static_cast<unsigned char>(one[0]);
    // No control characters (readers treat them as ends), no blanks (a
    // text's trailing blanks are the field's padding), no C1 controls.
    if (first <= 0x20 || first == 0x7F || (one.size() == 2 && first == 0xC2 && one[1] < '\xA0')) return;
    // The private use area has no meaning two tables could agree on: the
    // C library gives some two-byte pairs of 950 characters there.
    if (page.encoding.maxBytes == 2 && one >= "\xee\x80\x80" && one <= "\xef\xa3\xbf") return;
    characters.push_back(one);
  };
  for (int b = 0x21; b <= 0xFF; ++b) {
    if (page.encoding.maxBytes == 1 || b < 0x80) add(std::string(1, static_cast<char>(b)));
  }
  if (page.encoding.maxBytes == 2) {
    int n = 0;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
      for (int trail = 0x40; trail <= 0xFE; ++trail) {
        if (++n % 40 == 0) add(std::string{static_cast<char>(lead), static_cast<char>(trail)});
      }
    }
  }
  PageTexts texts;
  for (size_t i = 0; i < characters.size(); i += length) {
    std::string piece;
    for (size_t k = i; k < characters.size() && k < i + length; ++k) piece += characters[k];
    texts.held.push_back(piece);
  }
  // The first three of these the page lacks, between held letters.
  const char* candidates[] = {"€", "Ж", "é", "ß", "א", "ก", "ソ", "表", "한", "😀"};
  texts.lacking = "a";
  texts.lackingAsWritten = "a";
  for (const char* candidate : candidates) {
    std::string bytes;
    const ConversionLoss loss = down->Convert(candidate, bytes);
    if (loss.count == 0 || texts.lackingCount == 3) continue;
    if (texts.lackingCount++ == 0) texts.firstLacking = DescribeLostCharacter(*loss.first);
    texts.lacking += std::string(candidate) + "b";
    texts.lackingAsWritten += "?b";
  }
  return texts;
}

// Where a reader's table of a page gives a byte another character than
// Apple's or Microsoft's own (which the writer and dbfread follow): the
// character written, and the one the reader reads.
using ReaderTables = std::map<int, std::vector<std::pair<std::string, std::string>>>;
// GDAL reads the Macintosh pages by older tables.
const ReaderTables kGdalTables = {{10000, {{"∆", "Δ"}, {"\xef\xa3\xbf", "\xee\x80\x9e"}}},
                                  {10007, {{"Ґ", "¢"}, {"€", "¤"}}}};
// LibreOffice reads Mac Cyrillic by an older table still, Mac Greek by one
// without the euro sign (0x9C the soft hyphen, 0xFF a private character),
// and 850 as 858, with the euro sign in place of the dotless i.
const ReaderTables kOfficeTables = {{850, {{"ı", "€"}}},
                                    {10006, {{"\xc2\xad", "\xef\xa2\xa0"}, {"€", "\xc2\xad"}}},
                                    {10007, {{"Ґ", "¢"}, {"ґ", "∂"}, {"€", "¤"}}}};

std::vector<std::string> AsReadBy(const ReaderTables& tables, const CodePage& page, std::vector<std::string> texts) {
  if (const auto table = tables.find(page.number); table != tables.end()) {
    for (std::string& text : texts) {
      for (const auto& [written, read] : table->second) text = Replace(text, written, read);
    }
  }
  return texts;
}

class TableCodePages : public ExportFixture {
 protected:
  void SetUp() override {
    ExportFixture::SetUp();
    Exec("CREATE TABLE t (id INT PRIMARY KEY, name VARCHAR(100), note TEXT, raw VARBINARY(6)) DEFAULT CHARSET=utf8mb4");
  }

  void Fill(const std::vector<std::string>& names) {
    Exec("DELETE FROM t");
    for (size_t i = 0; i < names.size(); ++i) {
      Exec("INSERT INTO t VALUES (" + std::to_string(i + 1) + ", CONVERT(0x" + Hex(names[i]) +
           " USING utf8mb4), CONVERT(0x" + Hex(names[i]) + " USING utf8mb4), 0x41b0b15c27)");
    }
  }

  /// Exports t in `page` (NIL for none chosen) through `srv`.
  std::shared_ptr<TQuellarToDbf> Export(const std::shared_ptr<TQuellarSrv>& srv, const std::string& file,
                                        const Value& page) {
    auto exporter = srv->Query("SELECT name, note, raw FROM t ORDER BY id")->Export(Value(3), Value(file));
    auto worker = std::static_pointer_cast<TQuellarToDbf>(exporter->oExport);
    worker->nCodePage = page;
    exporter->Start();
    table::CloseAllTables();
    return worker;
  }

  /// NAME and NOTE of every record as dbfread reads them, which takes the
  /// code page from byte 29 unless `encoding` names one.
  std::vector<std::string> DbfReadTexts(const std::string& file, const std::string& encoding = "") {
    const std::string out = PythonOutput(
        "import sys, dbfread\n"
        "t = dbfread.DBF(sys.argv[1], encoding=sys.argv[2] or None)\n"
        "for r in t:\n"
        "  print(r['NAME'].encode().hex(), r['NOTE'].encode().hex())\n",
        {file, encoding});
    std::vector<std::string> texts;
    std::istringstream lines(out);
    std::string name;
    std::string note;
    while (lines >> name >> note) {
      texts.push_back(Unhex(name));
      EXPECT_EQ(note, name);
    }
    return texts;
  }

  /// NAME of every record as ogrinfo reads it: in the encoding the
  /// language-driver byte names, or in `encoding` when given.
  static std::vector<std::string> OgrNames(const std::string& file, const std::string& encoding) {
    std::vector<std::string> names;
    const std::string config = encoding.empty() ? "" : "--config SHAPE_ENCODING " + encoding + " ";
    const CommandResult ogr = RunCommand("ogrinfo -ro -al -q " + config + ShellQuote(file) + " 2>&1");
    EXPECT_EQ(ogr.exit_status, 0) << ogr.output;
    std::istringstream lines(ogr.output);
    std::string line;
    const std::string mark = "  NAME (String) = ";
    while (std::getline(lines, line)) {
      if (line.starts_with(mark)) names.push_back(line.substr(mark.size()));
    }
    return names;
  }
};

ErrorRecord Lost(const std::string& operation) {
  return {.subsystem = "DBFNTX",
          .subCode = 1020,
          .description = "Data type error",
          .operation = operation,
          .canDefault = true,
          .canSubstitute = true};
}

TEST_F(TableCodePages, EveryPageIsWrittenAndReadBack) {
  std::vector<std::string> dbfFiles;
  for (const CodePage& page : CodePages()) {
    SCOPED_TRACE(page.number);
    const PageTexts texts = TextsOf(page, 100);
    std::vector<std::string> names = texts.held;
    names.push_back(texts.lacking);
    Fill(names);
    const std::string file = File("page" + std::to_string(page.number) + ".dbf");
    const auto worker = Export(srv_, file, Value(page.number));
    // One report per text that lost characters, for the name and the note.
    const std::string record = std::to_string(names.size());
    EXPECT_EQ(TakeErrors(), (std::vector<ErrorRecord>{
                                Lost("NAME record " + record + ": " + texts.firstLacking + " not in code page " +
                                     std::to_string(page.number)),
                                Lost("NOTE record " + record + ": " + texts.firstLacking + " not in code page " +
                                     std::to_string(page.number)),
                            }));
    EXPECT_EQ(worker->nSubstituted, Value(static_cast<long long>(2 * texts.lackingCount)));

    const DbfBytes dbf(file);
    EXPECT_EQ(static_cast<uint8_t>(dbf.bytes.at(29)), page.driver);
    ASSERT_EQ(dbf.fields.size(), 3u);
    EXPECT_EQ(dbf.fields[0].length, 100u * page.encoding.maxBytes);
    EXPECT_EQ(dbf.fields[2].length, 6u);  // bytes, not characters
    EXPECT_EQ(dbf.field(1, "RAW"), "A\xb0\xb1\\' ");

    std::vector<std::string> expected = texts.held;
    expected.push_back(texts.lackingAsWritten);
    // dbfread knows no codec for the Baltic page's byte.
    EXPECT_EQ(DbfReadTexts(file, page.number == 1257 ? "cp1257" : ""), expected);
    // GDAL's table of language-driver bytes lacks those of Mac Roman, Mac
    // Central European, Hebrew and Arabic Windows: it is told the page.
    const std::map<int, std::string> unknownToGdal = {
        {10000, "MACINTOSH"}, {10029, "MAC-CENTRALEUROPE"}, {1255, "CP1255"}, {1256, "CP1256"}};
    const auto told = unknownToGdal.find(page.number);
    // Nor has it any converter for Mac Greek: the C library's, through
    // which it reads, has none.
    if (page.number != 10006) {
      EXPECT_EQ(OgrNames(file, told != unknownToGdal.end() ? told->second : ""), AsReadBy(kGdalTables, page, expected));
    }
    dbfFiles.push_back(file);
  }
}

// LibreOffice's number of each page's encoding, which its dBase import is
// given: Calc takes the encoding from the import's options, not from the
// table's language-driver byte.
int OfficeEncoding(int page) {
  const std::map<int, int> numbers = {
      {437, 3},   {737, 23},  {850, 4},   {852, 25},  {857, 27},  {860, 5},   {861, 6},    {863, 7},    {865, 8},
      {866, 30},  {874, 32},  {932, 60},  {936, 61},  {949, 62},  {950, 63},  {1250, 33},  {1251, 34},  {1252, 1},
      {1253, 35}, {1254, 36}, {1255, 37}, {1256, 38}, {1257, 39}, {10000, 2}, {10006, 47}, {10007, 44}, {10029, 42}};
  return numbers.at(page);
}

TEST_F(TableCodePages, EveryPageIsReadByLibreOffice) {
  for (const CodePage& page : CodePages()) {
    SCOPED_TRACE(page.number);
    const PageTexts texts = TextsOf(page, 100);
    std::vector<std::string> names = texts.held;
    names.push_back(texts.lacking);
    Fill(names);
    const std::string name = "office" + std::to_string(page.number) + ".dbf";
    Export(srv_, File(name), Value(page.number));
    TakeErrors();
    const std::string csv =
        platform::automation::test::ConvertToCsv(dir_, name, "dBase:" + std::to_string(OfficeEncoding(page.number)));
    // The first column of every line after the heading, as Python's csv
    // module reads it.
    std::istringstream lines(
        PythonOutput("import csv, sys\n"
                     "rows = list(csv.reader(open(sys.argv[1], encoding='utf-8', newline='')))\n"
                     "for row in rows[1:]: print(row[0].encode().hex())\n",
                     {File("office" + std::to_string(page.number) + ".csv")}));
    std::vector<std::string> read;
    std::string hex;
    while (lines >> hex) read.push_back(Unhex(hex));
    std::vector<std::string> expected = texts.held;
    expected.push_back(texts.lackingAsWritten);
    EXPECT_EQ(read, AsReadBy(kOfficeTables, page, expected));
  }
}

// Without a chosen page the table is written in the connection's set, and
// names its page when dBase has one: the bytes a latin1 table always gave.
TEST_F(TableCodePages, WithoutAChoiceTheConnectionsSetIsKept) {
  struct Case {
    const char* charset;
    const char* text;   // UTF-8
    const char* bytes;  // in the table
    uint32_t width;     // C width of VARCHAR(100)
    int driver;         // byte 29
  };
  const Case cases[] = {
      {"utf8mb4", "Müller ñ", "M\xc3\xbcller \xc3\xb1", 400, 0},
      {"latin1", "Müller ñ", "M\xfcller \xf1", 100, 0x03},
      {"cp1251", "Жуков", "\xc6\xf3\xea\xee\xe2", 100, 0xC9},
      {"cp850", "Müller", "M\x81ller", 100, 0x02},
      {"sjis", "ソ表", "\x83\x5c\x95\x5c", 200, 0x7B},
      {"gbk", "乗", "\x81\x5c", 200, 0x7A},
      {"latin2", "Łódź", "\xa3\xf3\x64\xbc", 100, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.charset);
    Fill({c.text});
    auto srv = ConnectWithCharset(c.charset);
    const std::string file = File(std::string("t_") + c.charset + ".dbf");
    Export(srv, file, Value());
    EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
    const DbfBytes dbf(file);
    EXPECT_EQ(dbf.fields[0].length, c.width);
    EXPECT_EQ(static_cast<uint8_t>(dbf.bytes.at(29)), c.driver);
    EXPECT_EQ(RTrim(dbf.field(1, "NAME")), c.bytes);
    EXPECT_EQ(dbf.field(1, "RAW"), "A\xb0\xb1\\' ");
    srv->End();
  }
}

// A page chosen under a connection in another single-byte set: the texts
// are converted from that set, and the widths count its characters.
TEST_F(TableCodePages, APageIsWrittenFromAnyConnectionSet) {
  struct Case {
    const char* charset;
    int page;
    const char* text;   // UTF-8
    const char* bytes;  // in the page
    uint32_t width;
  };
  const Case cases[] = {
      {"cp1251", 866, "Жуков", "\x86\xe3\xaa\xae\xa2", 100},
      {"latin1", 437, "café ½", "caf\x82 \xab", 100},
      {"latin1", 932, "café", "caf?", 200},
      {"sjis", 1252, "ソx", "?x", 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.charset + std::string(" into ") + std::to_string(c.page));
    Fill({c.text});
    auto srv = ConnectWithCharset(c.charset);
    const std::string file = File("from_" + std::string(c.charset) + ".dbf");
    const auto worker = Export(srv, file, Value(c.page));
    const DbfBytes dbf(file);
    EXPECT_EQ(dbf.fields[0].length, c.width);
    EXPECT_EQ(RTrim(dbf.field(1, "NAME")), c.bytes);
    // The name and the note lose the same characters.
    const auto lost = static_cast<long long>(std::count(c.bytes, c.bytes + std::strlen(c.bytes), '?'));
    EXPECT_EQ(worker->nSubstituted, Value(2 * lost));
    EXPECT_EQ(TakeErrors().size(), lost > 0 ? 2u : 0u);
    srv->End();
  }
}

// Column names arrive in the connection's set like the texts, and the
// field descriptors hold them in the table's page.
TEST_F(TableCodePages, FieldNamesAreWrittenInThePage) {
  Fill({"x"});
  auto exporter = srv_->Query("SELECT name AS `größe`, note AS `жук` FROM t")->Export(Value(3), Value(File("n.dbf")));
  auto worker = std::static_pointer_cast<TQuellarToDbf>(exporter->oExport);
  worker->nCodePage = Value(437);
  exporter->Start();
  table::CloseAllTables();
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{Lost("field жук: U+0436 (ж) not in code page 437")});
  EXPECT_EQ(worker->nSubstituted, Value(3));
  const DbfBytes dbf(File("n.dbf"));
  ASSERT_EQ(dbf.fields.size(), 2u);
  EXPECT_EQ(dbf.fields[0].name,
            "GR\x94\xe1"
            "E");
  EXPECT_EQ(dbf.fields[1].name, "???");
  EXPECT_EQ(PythonOutput("import sys, dbfread\nprint(dbfread.DBF(sys.argv[1]).field_names[0])\n", {File("n.dbf")}),
            "GRößE\n");
}

TEST_F(TableCodePages, APageNotOfferedEndsTheExportBeforeTheTable) {
  Fill({"x"});
  struct Case {
    Value page;
    const char* operation;
  };
  const Case cases[] = {{Value(1234), "code page 1234"}, {Value("437"), "code page 437"}, {Value(0), "code page 0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation);
    const std::string file = File("none.dbf");
    Export(srv_, file, c.page);
    EXPECT_EQ(TakeErrors(),
              (std::vector<ErrorRecord>{
                  {.subsystem = "DBCMD", .subCode = 1014, .description = "Argument error", .operation = c.operation}}));
    EXPECT_FALSE(std::filesystem::exists(file));
  }
}

// A connection set the library has no converter for keeps its bytes in a
// table without a chosen page, and refuses a page chosen for it.
TEST_F(TableCodePages, ASetWithoutConverterKeepsItsBytesOrIsRefused) {
  Fill({"Ա"});  // ARMSCII-8 0xB2
  auto srv = ConnectWithCharset("armscii8");
  Export(srv, File("kept.dbf"), Value());
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
  const DbfBytes dbf(File("kept.dbf"));
  EXPECT_EQ(static_cast<uint8_t>(dbf.bytes.at(29)), 0);
  EXPECT_EQ(RTrim(dbf.field(1, "NAME")), "\xb2");

  Export(srv, File("refused.dbf"), Value(437));
  EXPECT_EQ(TakeErrors(), (std::vector<ErrorRecord>{{.subsystem = "DBCMD",
                                                     .subCode = 1014,
                                                     .description = "Argument error",
                                                     .operation = "character set armscii8"}}));
  EXPECT_FALSE(std::filesystem::exists(File("refused.dbf")));
  srv->End();
}

// Every byte of every single-byte set the server sends is read as the
// server means it.
TEST_F(TableCodePages, ConnectionSetsAreReadAsTheServerWritesThem) {
  for (const CharacterSet& set : CharacterSets()) {
    if (set.encoding.maxBytes != 1) continue;
    SCOPED_TRACE(set.name);
    std::string select = "SELECT ";
    for (int b = 0; b < 256; ++b) {
      char hex[3];
      std::snprintf(hex, sizeof hex, "%02X", b);
      select += std::string(b ? "," : "") + "HEX(CONVERT(CONVERT(UNHEX('" + hex + "') USING " + std::string(set.name) +
                ") USING utf8mb4))";
    }
    auto query = Query(select);
    std::unique_ptr<TextConverter> up = TextConverter::Make(set.encoding, Utf8Encoding());
    ASSERT_NE(up, nullptr);
    for (int b = 0; b < 256; ++b) {
      const std::string server = Unhex(RTrim(query->FieldGet(Value(b + 1)).text()));
      // The server's "?" and U+FFFD stand for a byte it defines no character for.
      if ((server == "?" && b != '?') || server == "\xef\xbf\xbd") continue;
      std::string ours;
      EXPECT_EQ(up->Convert(std::string(1, static_cast<char>(b)), ours).count, 0u) << b;
      EXPECT_EQ(Hex(ours), Hex(server)) << b;
    }
  }
}

}  // namespace
}  // namespace quellar::test

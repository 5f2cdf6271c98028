// A table the exporter wrote, imported and exported again in the same code
// page, gives the same bytes: every record, the header but for the date of
// its last write, and the memo file. For every field the exporter writes
// (C of texts, binary strings, times and enumerations; N of every numeric
// type at its limits; D; L; M), under utf8mb4 and latin1 connections, in
// single-byte and double-byte pages and without one, under the default SQL
// mode and under ANSI quotes without backslash escapes, through LOAD DATA
// LOCAL INFILE and through multi-row INSERTs.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "quellar/export/dbf_export.h"
#include "quellar/table/work_areas.h"
#include "tests/export/export_fixture.h"
#include "tests/import/import_fixture.h"
#include "tests/support/number_columns.h"

namespace quellar::test {
namespace {

constexpr const char* kAnsiModes = "ANSI,NO_BACKSLASH_ESCAPES";

std::string Hex(std::string_view bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string hex;
  for (const char c : bytes) {
    hex += digits[static_cast<unsigned char>(c) >> 4];
    hex += digits[static_cast<unsigned char>(c) & 0xF];
  }
  return hex;
}

// What differs between two tables written from the same rows, each named:
// the header's bytes but for the date (offsets 1 to 3), every field's
// descriptor, every field of every record, the bytes after the records and
// the memo files beside them.
std::vector<std::string> Differences(const std::string& first, const std::string& second) {
  const DbfBytes a(first);
  const DbfBytes b(second);
  std::vector<std::string> differences;
  const auto differ = [&](const std::string& what, const std::string& x, const std::string& y) {
    if (x != y) differences.push_back(what + ": " + Hex(x) + " against " + Hex(y));
  };
  std::string headerA = a.bytes.substr(0, 32);
  std::string headerB = b.bytes.substr(0, 32);
  headerA.replace(1, 3, 3, '\0');
  headerB.replace(1, 3, 3, '\0');
  differ("header", headerA, headerB);
  if (a.fields.size() != b.fields.size() || a.recordCount != b.recordCount) {
    differences.push_back("fields " + std::to_string(a.fields.size()) + " and " + std::to_string(b.fields.size()) +
                          ", records " + std::to_string(a.recordCount) + " and " + std::to_string(b.recordCount));
    return differences;
  }
  for (size_t f = 0; f < a.fields.size(); ++f) {
    differ("descriptor of " + a.fields[f].name, a.bytes.substr(32 + 32 * f, 32), b.bytes.substr(32 + 32 * f, 32));
  }
  if (!differences.empty()) return differences;
  for (uint32_t r = 1; r <= a.recordCount; ++r) {
    differ("record " + std::to_string(r) + " flag", a.record(r).substr(0, 1), b.record(r).substr(0, 1));
    for (const DbfBytes::Field& field : a.fields) {
      differ("record " + std::to_string(r) + " " + field.name, a.field(r, field.name), b.field(r, field.name));
    }
  }
  differ("end", a.bytes.substr(a.claimedSize() - 1), b.bytes.substr(b.claimedSize() - 1));
  const auto memo = [](const std::string& table) {
    std::filesystem::path path(table);
    path.replace_extension(".dbt");
    return std::filesystem::exists(path) ? ReadFile(path) : std::string("none");
  };
  const std::string memoA = memo(first);
  const std::string memoB = memo(second);
  if (memoA != memoB) {
    differences.push_back("memo files of " + std::to_string(memoA.size()) + " and " + std::to_string(memoB.size()) +
                          " bytes differ");
  }
  return differences;
}

struct Way {
  const char* sqlMode;  // "" for the server's default
  bool localInfile;
};

std::string WayName(const Way& way) {
  return std::string(*way.sqlMode != '\0' ? "AnsiNoBackslash" : "DefaultMode") +
         (way.localInfile ? "LocalInfile" : "Inserts");
}

const Way kWays[] = {{"", true}, {"", false}, {kAnsiModes, true}, {kAnsiModes, false}};

class ExactRoundTrip : public ImportFixture {
 protected:
  /// A connection whose texts travel in `charset`, under `sqlMode`.
  std::shared_ptr<TQuellarSrv> Connection(const std::string& charset, const std::string& sqlMode) {
    auto srv = ConnectWithCharset(charset);
    if (!sqlMode.empty()) {
      EXPECT_TRUE(srv->SqlQuery("SET SESSION sql_mode = '" + sqlMode + "'"));
    }
    return srv;
  }

  /// Exports `table` in key order into `file` in the code page `page`
  /// (NIL: the one of the connection's set, or none).
  void Export(TQuellarSrv& srv, const std::string& table, const std::string& file, const Value& page) {
    auto query = srv.Query("SELECT * FROM " + table + " ORDER BY k");
    auto exporter = query->Export(Value(3), Value(file));
    std::static_pointer_cast<TQuellarToDbf>(exporter->oExport)->nCodePage = page;
    exporter->Start();
    query->End();
    table::CloseAllTables();
  }

  /// Exports `table`, imports the file as `table`_back and exports that;
  /// the two files must hold the same bytes.
  void ExpectSameBytes(TQuellarSrv& srv, const std::string& table, const Value& page, bool localInfile) {
    const std::string first = (dir / (table + ".dbf")).string();
    const std::string second = (dir / (table + "_back.dbf")).string();
    Export(srv, table, first, page);
    ASSERT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
    ImportOptions options;
    options.table = table + "_back";
    options.localInfile = localInfile;
    EXPECT_TRUE(ImportTable(srv, first, options).done);
    ASSERT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
    Export(srv, table + "_back", second, page);
    ASSERT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
    EXPECT_EQ(Differences(first, second), std::vector<std::string>{});
  }
};

// Texts, dates, logicals and memos in one code page; and in single-byte
// pages binary strings and times.
struct TextCase {
  const char* name;
  const char* charset;  // of the connection
  int page;             // 0: none chosen
  // Characters of the page (or, without one, of the connection's set),
  // in UTF-8; ASCII letters and digits fill the texts between them.
  const char* characters;
  // The bytes of a binary string, which the page gives back as they are;
  // none where the page takes more than a byte for a character: an export
  // gives a text column's field that many bytes a character, and a binary
  // string's or a time's field one byte a character, which no text column
  // of that page comes back as.
  const char* raw;
};

class ExactTextRoundTrip : public ExactRoundTrip, public ::testing::WithParamInterface<std::tuple<TextCase, Way>> {};

// The characters of `characters`, with ASCII between them, cycled to a text
// of `length` characters.
std::string TextOf(const std::string& characters, size_t length, size_t start = 0) {
  std::vector<std::string> pieces;
  for (size_t i = 0; i < characters.size();) {
    size_t n = 1;
    while (i + n < characters.size() && (characters[i + n] & 0xC0) == 0x80) ++n;
    pieces.push_back(characters.substr(i, n));
    i += n;
  }
  const std::string ascii = "Az09";
  std::string text;
  for (size_t i = 0; i < length; ++i) {
    const size_t k = start + i;
    text += k % 2 == 0 && !pieces.empty() ? pieces[k / 2 % pieces.size()] : std::string(1, ascii[k / 2 % 4]);
  }
  return text;
}

std::string Literal(const std::string& utf8) { return "CONVERT(X'" + Hex(utf8) + "' USING utf8mb4)"; }

TEST_P(ExactTextRoundTrip, GivesTheSameBytes) {
  const auto& [c, way] = GetParam();
  const std::string chars = c.characters;
  const std::string second = TextOf(chars, 1, 2);
  // A memo of 511 bytes in the page has its second end mark overwritten by
  // the next memo's text.
  std::string columns =
      "k INT PRIMARY KEY, one VARCHAR(1), word VARCHAR(10), line VARCHAR(300), fixed CHAR(5), born DATE, "
      "ok TINYINT(1), bit1 BIT(1), tiny TINYINT, note TEXT, big MEDIUMTEXT, kind ENUM('a', '" +
      second + "')";
  const bool bytes = c.raw != nullptr;
  if (bytes) columns += ", raw VARBINARY(8), at DATETIME, fine DATETIME(6), tm TIME, ts TIMESTAMP NULL DEFAULT NULL";
  Exec("SET NAMES utf8mb4");
  Exec("CREATE TABLE texts (" + columns + ") DEFAULT CHARSET=utf8mb4");
  const std::string rows[] = {
      "1, " + Literal(TextOf(chars, 1)) + ", " + Literal(TextOf(chars, 10)) + ", " + Literal(TextOf(chars, 300)) +
          ", " + Literal(TextOf(chars, 5)) + ", '0001-01-01', 1, b'1', -128, " + Literal(TextOf(chars, 511)) + ", " +
          Literal(TextOf(chars, 70000)) + ", 'a'",
      "2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL",
      "3, '', ' lead', " + Literal(TextOf(chars, 1, 1)) + ", '', '9999-12-31', 0, b'0', 127, '', 'x', " +
          Literal(second),
      "4, 'z', " + Literal("a\tb\\'\"\n" + TextOf(chars, 3)) + ", " + Literal("tail  " + TextOf(chars, 3)) + ", " +
          Literal(" " + TextOf(chars, 2)) + ", '2026-12-21', 0, b'1', 0, " + Literal("\r\n" + TextOf(chars, 512)) +
          ", " + Literal(TextOf(chars, 1023)) + ", 'a'"};
  const std::string byteRows[] = {
      ", X'" + Hex(bytes ? c.raw : "") +
          "', '1000-01-01 00:00:00', '9999-12-31 23:59:59.999999', '-838:59:59', '1970-01-02 00:00:00'",
      ", NULL, NULL, NULL, NULL, NULL",
      ", '', '2026-12-21 12:34:56', '2026-12-21 12:34:56.000001', '838:59:59', '2038-01-18 00:00:00'",
      ", X'09275C0A00', '2000-02-29 00:00:00', '2000-02-29 00:00:00.5', '00:00:00', NULL"};
  for (size_t r = 0; r < std::size(rows); ++r) {
    Exec("INSERT INTO texts VALUES (" + rows[r] + (bytes ? byteRows[r] : "") + ")");
  }
  auto srv = Connection(c.charset, way.sqlMode);
  ExpectSameBytes(*srv, "texts", c.page != 0 ? Value(c.page) : Value(), way.localInfile);
  srv->End();
}

// 0x81 is no character of 1252, which the import reports.
const TextCase kTextCases[] = {
    {"Latin1Connection", "latin1", 0, "ÄÖÜäöüßéèñÑçØ€", "\x41\xB0\xB1\x5C\x27\x80\xFF\x01"},
    {"Windows1252", "utf8mb4", 1252, "ÄÖÜäöüßéèñÑçØ€", "\x41\xB0\xB1\x5C\x27\x9F\xFF\x01"},
    {"Dos850", "utf8mb4", 850, "ÄÖÜäöüßéèñÑçØ", "\x41\xB0\xB1\x5C\x27\x81\xFF\x01"},
    {"ShiftJis932", "utf8mb4", 932, "日本語カナｶﾅ", nullptr},
    {"NoPageUtf8", "utf8mb4", 0, "é😀日ß", nullptr},
};

INSTANTIATE_TEST_SUITE_P(Pages, ExactTextRoundTrip,
                         ::testing::Combine(::testing::ValuesIn(kTextCases), ::testing::ValuesIn(kWays)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + WayName(std::get<1>(info.param));
                         });

// Every numeric type at its limits: N fields of every width and decimals
// the export gives them, and L fields of the one-byte integers.
class ExactNumberRoundTrip : public ExactRoundTrip,
                             public ::testing::WithParamInterface<std::tuple<const char*, Way>> {};

TEST_P(ExactNumberRoundTrip, GivesTheSameBytes) {
  const auto& [charset, way] = GetParam();
  auto srv = Connection(charset, way.sqlMode);
  ForEachNumberTable(
      address_, Database(), [this](const std::string& statement) { Exec(statement); },
      [this](const std::string& name) { return (dir / (name + ".tsv")).string(); },
      [&](const std::string& name, const std::string&) {
        SCOPED_TRACE(name);
        ExpectSameBytes(*srv, name, Value(), way.localInfile);
      });
  srv->End();
}

INSTANTIATE_TEST_SUITE_P(Ways, ExactNumberRoundTrip,
                         ::testing::Combine(::testing::Values("utf8mb4", "latin1"), ::testing::ValuesIn(kWays)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param)) + WayName(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace quellar::test

// A connection character set end to end: the texts of the table written in
// that code page, C fields as wide as the column's characters in it, the
// header's language-driver byte naming it, and the row written back through
// the same set with escaping that follows it (the second byte of a
// Shift-JIS or GBK character may be a backslash).
#include <gtest/gtest.h>

#include <string>

#include "core/text.h"
#include "export/detail/dbf_code_page.h"
#include "server/server.h"
#include "tests/export/export_fixture.h"

namespace quellar::test {
namespace {

TEST(DbfCodePage, SetsDbaseNamesAndTheOthers) {
  struct Case {
    const char* charset;
    int driver;
  };
  const Case cases[] = {
      {"latin1", 0x03}, {"LATIN1", 0x03}, {"cp1251", 0xC9}, {"cp850", 0x02}, {"dos", 0x01},
      {"sjis", 0x7B},   {"gbk", 0x7A},    {"utf8mb4", 0},   {"latin2", 0},   {"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.charset);
    EXPECT_EQ(exporting::detail::DbfCodePage(c.charset), c.driver);
  }
}

class CodePages : public ExportFixture {
 protected:
  void SetUp() override {
    ExportFixture::SetUp();
    Exec("CREATE TABLE t (id INT PRIMARY KEY, name VARCHAR(60)) DEFAULT CHARSET=utf8mb4");
  }

  std::shared_ptr<TQuellarSrv> ConnectWithCharset(const std::string& charset) {
    Value options;
    if (!charset.empty()) {
      options = Value::NewHash();
      options.put(Value("charset"), Value(charset));
    }
    auto srv = TQuellarSrv::New(Value(address_.host), Value(address_.user), Value(address_.password),
                                Value(address_.port), Value(0), Value(Database()), Value(), options);
    EXPECT_FALSE(srv->lError);
    return srv;
  }

  /// The name read back from the table by python3-dbfread with `encoding`.
  std::string DbfReadName(const std::string& file, const std::string& encoding) {
    return PythonOutput(
        "import sys, dbfread\n"
        "t = dbfread.DBF(sys.argv[1], encoding=sys.argv[2] or None)\n"
        "sys.stdout.buffer.write(next(iter(t))['NAME'].encode('utf-8'))\n",
        {file, encoding});
  }
};

TEST_F(CodePages, TheTableIsWrittenInTheConnectionsCodePage) {
  struct Case {
    const char* charset;   // "" for no option
    const char* text;      // UTF-8
    const char* bytes;     // the text in the set
    uint32_t width;        // C width of VARCHAR(60)
    int driver;            // byte 29
    const char* encoding;  // Python's name of the set
  };
  const Case cases[] = {
      {"", "Müller ñ", "M\xc3\xbcller \xc3\xb1", 240, 0, "utf-8"},
      {"latin1", "Müller ñ", "M\xfcller \xf1", 60, 0x03, "cp1252"},
      {"cp1251", "Жуков", "\xc6\xf3\xea\xee\xe2", 60, 0xC9, "cp1251"},
      {"cp850", "Müller", "M\x81ller", 60, 0x02, "cp850"},
      {"sjis", "ソ表", "\x83\x5c\x95\x5c", 120, 0x7B, "cp932"},
      {"gbk", "乗", "\x81\x5c", 120, 0x7A, "gbk"},
  };
  int id = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.charset);
    auto srv = ConnectWithCharset(c.charset);
    // Written through the set: the row's text is the set's bytes.
    ++id;
    ASSERT_TRUE(srv->Insert(Value("t"), Value::NewArray({Value("id"), Value("name")}),
                            Value::NewArray({Value(id), Value(c.bytes)})));
    EXPECT_EQ(RTrim(Query("SELECT name FROM t WHERE id = " + std::to_string(id))->FieldGet(Value(1)).text()), c.text);

    const std::string file = File(std::string("t_") + (*c.charset ? c.charset : "none") + ".dbf");
    srv->Query("SELECT name FROM t WHERE id = " + std::to_string(id))->Export(Value(3), Value(file))->Start();
    table::CloseAllTables();
    const DbfBytes dbf(file);
    ASSERT_EQ(dbf.fields.size(), 1u);
    EXPECT_EQ(dbf.fields[0].length, c.width);
    EXPECT_EQ(static_cast<uint8_t>(dbf.bytes.at(29)), c.driver);
    EXPECT_EQ(RTrim(dbf.field(1, "NAME")), c.bytes);
    EXPECT_EQ(DbfReadName(file, c.encoding), c.text);
    // A reader that goes by the language-driver byte finds the set itself.
    if (c.driver != 0) {
      EXPECT_EQ(DbfReadName(file, ""), c.text);
    }
    srv->End();
  }
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
}

}  // namespace
}  // namespace quellar::test

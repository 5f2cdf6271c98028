// The encoding of a text file: UTF-8 whatever the connection's character
// set, or the code page the worker is given, with every character that page
// lacks reported and counted; binary columns go as their bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quellar/export/export.h"
#include "quellar/export/text_export.h"
#include "quellar/server/server.h"
#include "tests/support/run_command.h"
#include "tests/text/text_fixture.h"

namespace quellar::test {
namespace {

class TextEncoding : public TextExportFixture {
 protected:
  void SetUp() override {
    TextExportFixture::SetUp();
    Exec("CREATE TABLE words (id INT, word VARCHAR(20), raw VARBINARY(4)) DEFAULT CHARSET=utf8mb4");
    Exec("INSERT INTO words VALUES (1, 'Привет мир', 0x41c35c27), (2, 'café ÄÖÜ', 0x41c35c27)");
  }

  /// Exports the words through `srv` with the header line, in `page` (NIL:
  /// UTF-8); the worker.
  std::shared_ptr<TQuellarToText> Export(const std::shared_ptr<TQuellarSrv>& srv, const std::string& file,
                                         const Value& page, const std::string& statement = "") {
    auto exporter =
        NewTextExport(srv->Query(statement.empty() ? "SELECT id, word, raw FROM words ORDER BY id" : statement), file);
    auto worker = std::static_pointer_cast<TQuellarToText>(exporter->oExport);
    worker->nCodePage = page;
    worker->lAddHeader = true;
    exporter->Start();
    return worker;
  }

  static ErrorRecord Lost(const std::string& operation) {
    return {.subsystem = "TEXTFILE",
            .subCode = 1020,
            .description = "Data type error",
            .operation = operation,
            .canDefault = true,
            .canSubstitute = true};
  }
};

// Under any connection set the file is UTF-8: the texts as the server holds
// them, read by Python as UTF-8; the binary column's bytes unchanged.
TEST_F(TextEncoding, FilesAreUtf8WhateverTheConnectionsSet) {
  struct Case {
    const char* charset;
    const char* first;  // the words as the server sends them in the set
    const char* second;
  };
  const Case cases[] = {{"utf8mb4", "Привет мир", "café ÄÖÜ"},
                        {"latin1", "?????? ???", "café ÄÖÜ"},
                        {"cp1251", "Привет мир", "caf? ???"},
                        {"sjis", "Привет мир", "caf? ???"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.charset);
    auto srv = ConnectWithCharset(c.charset);
    const std::string file = File(std::string("words_") + c.charset + ".txt");
    const auto worker = Export(srv, file, Value());
    EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
    EXPECT_EQ(worker->nSubstituted, Value(0));
    const std::string bytes = ReadBytes(file);
    // Read as UTF-8; the binary column's bytes are no UTF-8 and are kept.
    EXPECT_EQ(PythonOutput("import sys\n"
                           "for line in open(sys.argv[1], encoding='utf-8', errors='surrogateescape', newline=''):\n"
                           "  f = line.rstrip('\\r\\n').split(';')\n"
                           "  print(f[0].strip(), f[1].rstrip(), sep='|')\n",
                           {file}),
              std::string("id|word\n1|") + c.first + "\n2|" + c.second + "\n");
    EXPECT_NE(bytes.find(";A\xc3\\'\r\n"), std::string::npos) << "the binary column's bytes";
    srv->End();
  }
}

TEST_F(TextEncoding, ACodePageIsWrittenAndItsLossesReported) {
  const std::string file = File("words1251.txt");
  const auto worker = Export(srv_, file, Value(1251), "SELECT word, raw FROM words ORDER BY id");
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{Lost("word line 2: U+00E9 (é) not in code page 1251")});
  EXPECT_EQ(worker->nSubstituted, Value(4));
  EXPECT_EQ(ReadBytes(file), "word" + std::string(76, ' ') + ";raw \r\n" + "\xcf\xf0\xe8\xe2\xe5\xf2 \xec\xe8\xf0" +
                                 std::string(61, ' ') + ";A\xc3\\'\r\n" + "caf? ???" + std::string(68, ' ') +
                                 ";A\xc3\\'\r\n");
}

// A connection set the library has no converter for: its bytes as they
// arrive, and a code page asked for refused.
TEST_F(TextEncoding, ASetWithoutConverterGoesAsItArrivesOrIsRefused) {
  Exec("INSERT INTO words VALUES (3, 'Ա', NULL)");  // ARMSCII-8 0xB2
  auto srv = ConnectWithCharset("armscii8");
  const std::string file = File("armscii8.txt");
  Export(srv, file, Value(), "SELECT word FROM words WHERE id = 3");
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
  EXPECT_EQ(ReadBytes(file), "word" + std::string(16, ' ') + "\r\n\xb2" + std::string(19, ' ') + "\r\n");

  const std::string refused = File("armscii8-437.txt");
  Export(srv, refused, Value(437), "SELECT word FROM words WHERE id = 3");
  EXPECT_EQ(TakeErrors(), (std::vector<ErrorRecord>{{.subsystem = "TEXTFILE",
                                                     .subCode = 1014,
                                                     .description = "Argument error",
                                                     .operation = "character set armscii8"}}));
  EXPECT_FALSE(std::filesystem::exists(refused));
  srv->End();
}

TEST_F(TextEncoding, APageNotOfferedEndsTheExportBeforeTheFile) {
  const std::string file = File("none.txt");
  Export(srv_, file, Value(65001));
  EXPECT_EQ(TakeErrors(), (std::vector<ErrorRecord>{{.subsystem = "TEXTFILE",
                                                     .subCode = 1014,
                                                     .description = "Argument error",
                                                     .operation = "code page 65001"}}));
  EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
}  // namespace quellar::test

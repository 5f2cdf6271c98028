// A workbook holds Unicode only: under a connection in any character set,
// the texts and the header names go in as UTF-8, which openpyxl reads back
// as the server's texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quellar/export/excel_export.h"
#include "quellar/server/server.h"
#include "tests/excel/excel_fixture.h"
#include "tests/workbook/workbook_dump.h"

namespace quellar::test {
namespace {

class WorkbookTexts : public ExcelExportFixture {};

TEST_F(WorkbookTexts, AreUtf8WhateverTheConnectionsSet) {
  Exec("CREATE TABLE words (id INT, word VARCHAR(20)) DEFAULT CHARSET=utf8mb4");
  Exec("INSERT INTO words VALUES (1, 'Привет мир'), (2, 'café ÄÖÜ')");
  struct Case {
    const char* charset;
    const char* alias;   // in the set, as the statement is sent
    const char* header;  // the alias in UTF-8
    const char* first;   // the words as the server sends them in the set, in UTF-8
    const char* second;
  };
  const Case cases[] = {{"utf8mb4", "w\xc3\xb6rter", "wörter", "Привет мир", "café ÄÖÜ"},
                        {"latin1", "w\xf6rter", "wörter", "?????? ???", "café ÄÖÜ"},
                        {"cp1251", "\xf1\xeb\xee\xe2\xe0", "слова", "Привет мир", "caf? ???"},
                        {"cp850", "w\x94rter", "wörter", "?????? ???", "café ÄÖÜ"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.charset);
    auto srv = ConnectWithCharset(c.charset);
    ASSERT_FALSE(srv->lError);
    const std::string name = std::string("words_") + c.charset + ".xlsx";
    auto exporter =
        NewExcelExport(srv->Query(std::string("SELECT word AS `") + c.alias + "` FROM words ORDER BY id"), File(name));
    exporter->Start();
    EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
    EXPECT_EQ(Worker(*exporter).nSubstituted, Value(0));
    EXPECT_EQ(workbook::test::RunPython("import sys, openpyxl\n"
                                        "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                                        "for row in ws.iter_rows(values_only=True): print(row[0].rstrip())\n",
                                        File(name).string()),
              std::string(c.header) + "\n" + c.first + "\n" + c.second + "\n");
    srv->End();
  }
}

}  // namespace
}  // namespace quellar::test

// Every numeric type at its limits through the text export: each value's
// text in its line, without its blanks, is the value the server holds.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/settings.h"
#include "tests/support/number_columns.h"
#include "tests/support/run_command.h"
#include "tests/text/text_fixture.h"

namespace quellar::test {
namespace {

// Compares the lines of the file with the server's texts (tab-separated
// rows in a file of the file's name followed by ".tsv"); prints one line per
// value that differs.
constexpr const char* kCompare = R"(
import sys
from decimal import Decimal
lines = open(sys.argv[1], newline='').read().split('\r\n')
server = [line.rstrip('\n').split('\t') for line in open(sys.argv[1] + '.tsv')]
if lines[-1] != '' or len(lines) - 1 != len(server):
    print('lines', len(lines) - 1, 'server', len(server))
for r, (line, texts) in enumerate(zip(lines, server)):
    values = line.split(';')
    if len(values) != len(texts):
        print(r + 1, 'values', len(values), 'server', len(texts))
        continue
    for c, (value, text) in enumerate(zip(values, texts)):
        if Decimal(value.strip()) != Decimal(text):
            print(r + 1, c + 1, 'server', text, 'line', repr(value))
)";

class TextNumberLimits : public TextExportFixture {};

TEST_F(TextNumberLimits, EveryValueIsTheServersValue) {
  ScopedSetting padding(Q_SETPADRIGHT, false);
  const std::vector<NumberColumn> columns = NumberColumnsAtTheirLimits();
  constexpr size_t kColumnsPerTable = 120;
  for (size_t first = 0; first < columns.size(); first += kColumnsPerTable) {
    const std::string name = "limits" + std::to_string(first / kColumnsPerTable + 1);
    for (const std::string& statement : NumberTableStatements(name, columns, first, kColumnsPerTable)) Exec(statement);
    const std::string select = "SELECT * FROM " + name + " ORDER BY k";
    const std::string file = File(name + ".txt");
    {
      std::ofstream server(file + ".tsv");
      for (const std::vector<std::string>& row : ServerRows(address_, Database(), select)) {
        for (size_t c = 0; c < row.size(); ++c) server << (c > 0 ? "\t" : "") << row[c];
        server << "\n";
      }
    }
    NewTextExport(Query(select), file)->Start();
    SCOPED_TRACE(name);
    EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
    EXPECT_EQ(PythonOutput(kCompare, {file}), "");
  }
}

}  // namespace
}  // namespace quellar::test

// Every numeric type at its limits through the text export: each value's
// text in its line, without its blanks, is the value the server holds.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "quellar/core/settings.h"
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
  ForEachNumberTable(
      address_, Database(), [this](const std::string& statement) { Exec(statement); },
      [this](const std::string& name) { return File(name + ".txt") + ".tsv"; },
      [this](const std::string& name, const std::string& select) {
        const std::string file = File(name + ".txt");
        NewTextExport(Query(select), file)->Start();
        SCOPED_TRACE(name);
        EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
        EXPECT_EQ(PythonOutput(kCompare, {file}), "");
      });
}

}  // namespace
}  // namespace quellar::test

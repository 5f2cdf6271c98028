// Every numeric type at its limits through the DBF export: each field's text
// is the value the server holds, and python3-dbfread and GDAL's ogrinfo read
// that value back.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "quellar/export/export.h"
#include "quellar/table/work_areas.h"
#include "tests/export/export_fixture.h"
#include "tests/support/number_columns.h"

namespace quellar::test {
namespace {

// Compares the table with the server's texts (a file of tab-separated rows):
// each field's text and the value each reader gives must be the server's
// value (exact for the field's text and for integers, the nearest double for
// a reader's real numbers). Prints one line per field that differs.
constexpr const char* kCompare = R"(
import re, subprocess, sys, dbfread
from decimal import Decimal
path, server_file = sys.argv[1], sys.argv[2]
server = [line.rstrip('\n').split('\t') for line in open(server_file)]
raw = list(dbfread.DBF(path, raw=True))
typed = list(dbfread.DBF(path))
ogr = subprocess.run(['ogrinfo', '-ro', '-al', '-q', path], capture_output=True, text=True, check=True).stdout
features = [{name: int(text) if kind.startswith('Integer') else float(text)
             for name, kind, text in re.findall(r'^  (\w+) \((\w+)\) = (.*)$', f, re.M)}
            for f in ogr.split('OGRFeature')[1:]]
def same(read, text):
    if isinstance(read, int):
        return Decimal(read) == Decimal(text)
    return float(read) == float(Decimal(text))
if not (len(raw) == len(typed) == len(features) == len(server)):
    print('records', len(raw), len(typed), len(features), 'rows', len(server))
for r, texts in enumerate(server):
    for c, text in enumerate(texts):
        name = list(raw[r])[c]
        field = raw[r][name].decode()
        ogr_value = features[r].get(name)
        if Decimal(field) != Decimal(text) or not same(typed[r][name], text) or not same(ogr_value, text):
            print(r + 1, name, 'server', text, 'field', repr(field), 'dbfread', typed[r][name], 'ogrinfo', ogr_value)
)";

class DbfNumberLimits : public ExportFixture {};

TEST_F(DbfNumberLimits, EveryFieldHoldsTheServersValue) {
  ForEachNumberTable(
      address_, Database(), [this](const std::string& statement) { Exec(statement); },
      [this](const std::string& name) { return File(name + ".tsv"); },
      [this](const std::string& name, const std::string& select) {
        Query(select)->Export(Value(3), Value(File(name + ".dbf")))->Start();
        table::CloseAllTables();
        SCOPED_TRACE(name);
        EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
        EXPECT_EQ(PythonOutput(kCompare, {File(name + ".dbf"), File(name + ".tsv")}), "");
      });
}

}  // namespace
}  // namespace quellar::test

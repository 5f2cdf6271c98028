// Tables written by LibreOffice Calc's dBase export, run headless from a CSV
// file, import with the values LibreOffice reads back from them: texts with
// accents in the code page the export was given (which the table does not
// name: LibreOffice leaves its byte 29 at 0), numbers with decimals, dates,
// logicals, memos and empty cells.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/import/import_fixture.h"
#include "tests/support/run_command.h"

namespace quellar::test {
namespace {

// Compares LibreOffice's CSV of the table (a header of "NAME,C,9" cells,
// then the values unformatted, dates as MM/DD/YYYY) with the imported
// rows (tab-separated, \N for NULL), each cell by the type of its field;
// prints one line per cell that differs.
constexpr const char* kCompare = R"(
import csv, sys, datetime
from decimal import Decimal
office = list(csv.reader(open(sys.argv[1], encoding='utf-8')))
types = [cell.split(',')[1] for cell in office[0]]
server = [line.rstrip('\n').split('\t') for line in open(sys.argv[2], encoding='utf-8')]
if len(server) != len(office) - 1:
    print('rows', len(office) - 1, 'imported', len(server))
def same(kind, read, imported):
    if read == '':
        return imported == ('' if kind == 'C' else '\\N')
    if kind == 'N':
        return imported != '\\N' and Decimal(read) == Decimal(imported)
    if kind == 'D':
        return datetime.datetime.strptime(read, '%m/%d/%Y').date().isoformat() == imported
    if kind == 'L':
        return {'TRUE': '1', 'FALSE': '0'}[read] == imported
    return read == imported
for r, (read, imported) in enumerate(zip(office[1:], server)):
    for c, kind in enumerate(types):
        if not same(kind, read[c], imported[c]):
            print('row', r + 1, office[0][c], 'LibreOffice', repr(read[c]), 'imported', repr(imported[c]))
)";

struct OfficePage {
  const char* name;
  const char* charset;  // LibreOffice's name of the page
  int codePage;
  const char* texts;  // a CSV cell of the NAME column, in UTF-8
  const char* nameType;
};

class OfficeTables : public ImportFixture, public ::testing::WithParamInterface<OfficePage> {
 protected:
  /// Runs LibreOffice headless on `input`, converting it by `filter` with
  /// the input filter `inputFilter`, into the test's folder.
  void Convert(const std::string& input, const std::string& inputFilter, const std::string& filter) {
    const std::string command = "LC_ALL=en_US.UTF-8 " + ShellQuote(QUELLAR_SOFFICE) + " --headless --norestore" +
                                " -env:UserInstallation=file://" + (dir / "profile").string() +
                                " --infilter=" + ShellQuote(inputFilter) + " --convert-to " + ShellQuote(filter) +
                                " --outdir " + ShellQuote((dir / "out").string()) + " " + ShellQuote(input) + " 2>&1";
    const CommandResult run = RunCommand(command);
    ASSERT_EQ(run.exit_status, 0) << command << "\n" << run.output;
    // The store's failure is a line of its own, with a status of 0.
    ASSERT_EQ(run.output.find("Error"), std::string::npos) << command << "\n" << run.output;
  }
};

TEST_P(OfficeTables, ImportWithTheValuesLibreOfficeReads) {
  const OfficePage& page = GetParam();
  const std::string csv = (dir / "office.csv").string();
  // The widest number of each column is a negative one: LibreOffice sizes
  // an N field one short of a positive number's point. Texts longer than
  // 254 characters make the column a memo in a .dbt file.
  std::string memo;
  while (memo.size() < 600) memo += "Ünïcödé text ";
  table::test::WriteFile(csv,
                         "name,qty,amount,ratio,born,ok,note\n"
                         "Müller,7,1234.5,1.125,1990-05-17,TRUE," +
                             memo.substr(0, 300) + "\n,-3,-1000.25,-2,,FALSE,short\n" + page.texts +
                             ",,,0.5,2026-12-21,,\nçàØ,12,0.01,,1900-01-01,TRUE," + memo + "\n");
  Convert(csv, "CSV:44,34,76,1,,1033,false,true", std::string("dbf:dBase:") + page.charset);
  const std::string dbf = (dir / "out" / "office.dbf").string();
  Convert(dbf, std::string("dBase:") + page.charset, "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false");

  ImportOptions options;
  options.codePage = page.codePage;
  ASSERT_TRUE(ImportTable(*srv_, dbf, options).done);
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
  EXPECT_EQ(ColumnTypes("office"),
            (std::vector<std::string>{page.nameType, "qty smallint(3)", "amount decimal(6,2)", "ratio decimal(4,3)",
                                      "born date", "ok tinyint(1)", "note text"}));
  const std::string imported = (dir / "imported.tsv").string();
  {
    std::ofstream rows(imported, std::ios::binary);
    for (const std::string& row :
         FirstCells("SELECT CONCAT_WS('\\t', name, IFNULL(qty, '\\\\N'), IFNULL(amount, '\\\\N'), IFNULL(ratio, "
                    "'\\\\N'), IFNULL(born, '\\\\N'), IFNULL(ok, '\\\\N'), IFNULL(note, '\\\\N')) FROM office")) {
      rows << row << "\n";
    }
  }
  EXPECT_EQ(PythonOutput(kCompare, {(dir / "out" / "office.csv").string(), imported}), "");
}

// LibreOffice's 850 is 858, with the euro sign where 850 has the dotless i.
const OfficePage kPages[] = {
    {"Windows1252", "ANSI", 1252, "Zoë Ñandú€", "name varchar(10)"},
    {"Dos850", "IBMPC_850", 850, "Zoë Ñandú", "name varchar(9)"},
};

INSTANTIATE_TEST_SUITE_P(Pages, OfficeTables, ::testing::ValuesIn(kPages),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quellar::test

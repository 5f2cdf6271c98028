// quellar-import run as a user runs it, beside quellar-export: the table the
// exporter wrote comes back into the server, with the exporter's screen, its
// error report and exit statuses.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tests/app/program_fixture.h"

namespace quellar::test {
namespace {

class ImportProgram : public Program {
 protected:
  RunResult Import(const std::string& section) {
    WriteSettings(SettingsText(Settings()) + section);
    program_ = QUELLAR_IMPORT_PROGRAM;
    const RunResult run = Piped();
    program_ = QUELLAR_EXPORT_PROGRAM;
    return run;
  }
};

TEST_F(ImportProgram, TheExportedTableComesBack) {
  MakeClients(3);
  WriteSettings(SettingsText(Settings()));
  ASSERT_EQ(Piped().status, 0);  // the exporter writes client.dbf

  const RunResult run = Import("[import]\ntable=back\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.errors, "");
  EXPECT_TRUE(std::regex_match(run.output, std::regex("\nStarted...\n        100.00%\n"
                                                      "Elapse time: 00:00:[0-5][0-9]\nFinished... 3 rows into back\n")))
      << run.output;
  EXPECT_EQ(Sql("SELECT id, name FROM back ORDER BY id"), "1\tclient 1\n2\tclient 2\n3\tclient 3\n");

  // The table exists now: the default mode refuses, and the report ends the run.
  const RunResult again = Import("[import]\ntable=back\n");
  EXPECT_EQ(again.status, 1);
  EXPECT_TRUE(again.errors.starts_with("\nError TQUELLAR/9040  Internal Error back")) << again.errors;
  EXPECT_EQ(Sql("SELECT COUNT(*) FROM back"), "3\n");

  EXPECT_EQ(Import("[import]\ntable=back\nmode=Append\n").status, 0);
  EXPECT_EQ(Sql("SELECT COUNT(*) FROM back"), "6\n");
}

TEST_F(ImportProgram, SettingsItCannotUseAreReportedBeforeTheConnection) {
  struct Case {
    const char* section;
    const char* report;
  };
  const Case cases[] = {
      {"mode=keep", "\nError IMPORT/1001  Unknown import mode (refuse, replace or append)"},
      {"deleted=some", "\nError IMPORT/1002  Unknown choice of deleted records (skip or include)"},
      {"codepage=latin", "\nError IMPORT/1003  Code page is no number"},
      {"file=a#b.dbf", "\nError IMPORT/1004  Setting not read as written"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.section);
    const RunResult run = Import(std::string("[import]\n") + c.section + "\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, "");  // the screen was not cleared
    EXPECT_TRUE(run.errors.starts_with(c.report)) << run.errors;
  }
}

}  // namespace
}  // namespace quellar::test

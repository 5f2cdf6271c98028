// The export run under a handler that returns, as a caller of the routine
// may install: a statement that fails or gives no result set is reported
// once and ends the run before an export is made.
#include "app/export_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/export_errors.h"
#include "tests/platform/capture_sink.h"
#include "tests/server/server_fixture.h"
#include "tests/support/temp_dir.h"

namespace quellar::app {
namespace {

namespace fs = std::filesystem;

// Runs ExportRun in-process against the fixture's server connection, with a directory for the
// files it may write.
class ExportRunTest : public test::ServerFixture {
 protected:
  /// What the run writes to a console in plain lines.
  std::string Run(const ExportSettings& settings) {
    platform::test::Captured output;
    {
      platform::Console console(platform::test::CaptureInto(output), platform::Console::Mode::kPlain);
      ExportRun(console, srv_, settings);
    }
    return output.bytes;
  }

  // Directory order is unspecified; the names need no sorting because the tests expect one file at
  // most.
  std::vector<std::string> Written() const {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir_.path())) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

  // The test framework makes a new fixture object for each test, so no test sees another's files.
  test::TempDir dir_;
};

TEST_F(ExportRunTest, AStatementThatGivesNoRowsIsReportedOnceAndNothingIsWritten) {
  struct Case {
    std::string statement;
    ExportFormat format;
    std::string subsystem;
    int subCode;
  };
  // DO and CREATE TEMPORARY TABLE succeed on the server but give no result set, so the export
  // raises the error. The last two fail on the server itself, with MySQL's codes for a syntax
  // error (1064) and a missing table (1146).
  const Case cases[] = {
      {"DO 1", ExportFormat::kDbf, kExportSubsystem, kExportNoResultSet},
      {"DO 1", ExportFormat::kText, kExportSubsystem, kExportNoResultSet},
      {"CREATE TEMPORARY TABLE scratch (n INT)", ExportFormat::kWorkbook, kExportSubsystem, kExportNoResultSet},
      {"SELEC 1", ExportFormat::kDbf, "MYSQL", 1064},
      {"SELECT * FROM missing", ExportFormat::kText, "MYSQL", 1146},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    ExportSettings settings;
    settings.query = c.statement;
    settings.format = c.format;
    settings.file = (dir_ / "out").string();
    const std::string output = Run(settings);
    const std::vector<ErrorRecord> records = TakeErrors();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].subsystem, c.subsystem);
    EXPECT_EQ(records[0].subCode, c.subCode);
    // Only the export's own record is compared whole; the server's is checked by subsystem and
    // code, not by its message.
    if (c.subsystem == kExportSubsystem) {
      EXPECT_EQ(records[0], ExportErrorRecord(kExportNoResultSet, c.statement));
    }
    // Without this line in the output, the run ended before the export began.
    EXPECT_EQ(output.find("Started..."), std::string::npos) << output;
    EXPECT_EQ(Written(), std::vector<std::string>{});
  }
}

TEST_F(ExportRunTest, AStatementWithRowsIsExportedWithoutARecord) {
  ExportSettings settings;
  settings.query = "SELECT 1 AS n";
  settings.format = ExportFormat::kText;
  settings.file = (dir_ / "out.txt").string();
  const std::string output = Run(settings);
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
  // The elapsed time varies from run to run, so only the text before and after it is compared.
  EXPECT_TRUE(output.starts_with("\nStarted...\n        100.00%\nElapse time: ")) << output;
  EXPECT_TRUE(output.ends_with("\nFinished...\n")) << output;
  EXPECT_EQ(Written(), std::vector<std::string>{"out.txt"});
}

}  // namespace
}  // namespace quellar::app

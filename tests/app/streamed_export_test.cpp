// The export run over rows read as they arrive against the same run over a
// stored result: every format written byte for byte alike from a column of
// every type and from rows drawn at random, and a progress line that rises
// to 100.00% at the last row on the server's estimate.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "app/export_run.h"
#include "quellar/table/work_areas.h"
#include "tests/client/every_type.h"
#include "tests/platform/capture_sink.h"
#include "tests/server/server_fixture.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"
#include "tests/support/vt_screen.h"

namespace quellar::app {
namespace {

namespace fs = std::filesystem;

std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A workbook's parts but its creation time, member by member.
constexpr const char* kWorkbookParts =
    "import sys, zipfile\n"
    "z = zipfile.ZipFile(sys.argv[1])\n"
    "for name in sorted(z.namelist()):\n"
    "    if name != 'docProps/core.xml': print(name, z.read(name))\n";

// A terminal that keeps every text its progress row showed, in order.
class ProgressRow : public platform::OutputSink {
 public:
  explicit ProgressRow(std::vector<std::string>& shown) : shown_(shown) {}
  void Write(std::string_view bytes) override {
    screen_.Feed(bytes);
    const std::string row = screen_.Row(2);
    if (!row.empty() && (shown_.empty() || shown_.back() != row)) shown_.push_back(row);
  }

 private:
  test::VtScreen screen_{platform::kDefaultConsoleSize};
  std::vector<std::string>& shown_;
};

class StreamedExport : public test::ServerFixture {
 protected:
  /// The console's plain lines of a run of `settings` into `dir`; the
  /// run's table is closed afterwards.
  std::string Run(ExportSettings settings, const fs::path& dir, const std::string& file) {
    settings.file = (dir / file).string();
    platform::test::Captured output;
    {
      platform::Console console(platform::test::CaptureInto(output), platform::Console::Mode::kPlain);
      ExportRun(console, srv_, settings);
    }
    table::CloseAllTables();
    return output.bytes;
  }

  /// Every text the progress row of a terminal showed during such a run.
  std::vector<std::string> Progress(ExportSettings settings, const fs::path& dir, const std::string& file) {
    settings.file = (dir / file).string();
    std::vector<std::string> shown;
    {
      platform::Console console(std::make_unique<ProgressRow>(shown), platform::Console::Mode::kTerminal);
      ExportRun(console, srv_, settings);
    }
    table::CloseAllTables();
    return shown;
  }

  /// What a reader would compare: every file the run wrote, by name.
  static std::vector<std::pair<std::string, std::string>> Files(const fs::path& dir) {
    std::vector<std::pair<std::string, std::string>> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
      const fs::path& path = entry.path();
      files.emplace_back(path.filename().string(), path.extension() == ".xlsx"
                                                       ? test::PythonOutput(kWorkbookParts, {path.string()})
                                                       : Bytes(path));
    }
    std::sort(files.begin(), files.end());
    return files;
  }

  /// Runs `statement` in every format streamed and stored; the files must
  /// be alike and the run's screen end at 100.00%.
  void ExpectAlike(const std::string& statement, bool rows) {
    struct Format {
      ExportFormat format;
      const char* file;
      bool csv;
    };
    for (const Format& f :
         {Format{ExportFormat::kDbf, "out.dbf", false}, Format{ExportFormat::kText, "out.txt", false},
          Format{ExportFormat::kText, "out.csv", true}, Format{ExportFormat::kWorkbook, "out.xlsx", false}}) {
      SCOPED_TRACE(f.file);
      ExportSettings settings;
      settings.query = statement;
      settings.format = f.format;
      settings.csv = f.csv;
      if (f.csv) settings.delimiter = ",";
      test::TempDir streamedDir, storedDir;
      settings.stream = true;
      const std::string streamed = Run(settings, streamedDir.path(), f.file);
      settings.stream = false;
      const std::string stored = Run(settings, storedDir.path(), f.file);
      EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
      EXPECT_EQ(Files(streamedDir.path()), Files(storedDir.path()));
      const std::regex end(rows ? "        100.00%\nElapse time: [0-9:]+\nFinished...\n$"
                                : "\nStarted...\n\nElapse time: [0-9:]+\nFinished...\n$");
      EXPECT_TRUE(std::regex_search(streamed, end)) << streamed;
      EXPECT_TRUE(std::regex_search(stored, end)) << stored;
    }
  }
};

TEST_F(StreamedExport, EveryColumnTypeAlikeInEveryFormat) {
  Exec(test::CreateEveryTypeTable("every"));
  Exec(std::string("INSERT INTO every") + test::kEveryTypeRows);
  // Every column but the point, which no format takes.
  std::string columns;
  for (const test::TypedColumn& c : test::kEveryType) {
    const std::string name = std::string(c.definition).substr(0, std::string(c.definition).find(' '));
    if (name != "c_point") columns += (columns.empty() ? "" : ", ") + name;
  }
  ExpectAlike("SELECT " + columns + " FROM every", true);
  ExpectAlike("SELECT " + columns + " FROM every WHERE c_int = 77", false);
}

TEST_F(StreamedExport, RowsDrawnAtRandomAlikeAndTheProgressRises) {
  Exec(
      "CREATE TABLE t (id INT PRIMARY KEY, name VARCHAR(30) NULL, amount DECIMAL(12,2) NULL, born DATE NULL, "
      "ok TINYINT(1), note TEXT NULL)");
  std::mt19937 random(5);
  std::string insert = "INSERT INTO t VALUES ";
  for (int i = 1; i <= 3000; ++i) {
    const auto maybe = [&](const std::string& v) { return random() % 5 == 0 ? std::string("NULL") : v; };
    insert += std::string(i > 1 ? "," : "") + "(" + std::to_string(i) + "," +
              maybe("'" + std::string(random() % 30, static_cast<char>('a' + random() % 26)) + "'") + "," +
              maybe(std::to_string(static_cast<int>(random() % 20000000) - 10000000) + ".5") + "," +
              maybe("DATE '1950-01-01' + INTERVAL " + std::to_string(random() % 30000) + " DAY") + "," +
              std::to_string(random() % 2) + "," + maybe("REPEAT('n', " + std::to_string(random() % 300) + ")") + ")";
  }
  Exec(insert);
  ExpectAlike("SELECT * FROM t ORDER BY id", true);

  // The percentages the streamed run shows never fall, stay below 100.00
  // until the last row, and end there whatever the estimate was.
  ExportSettings settings;
  settings.query = "SELECT * FROM t WHERE id % 3 = 0";  // the plan expects every row
  test::TempDir dir;
  std::vector<double> shown;
  for (const std::string& row : Progress(settings, dir.path(), "out.dbf")) {
    ASSERT_TRUE(std::regex_match(row, std::regex(" +[0-9]+[.][0-9][0-9]%"))) << row;
    shown.push_back(std::stod(row.substr(0, row.size() - 1)));
  }
  ASSERT_GE(shown.size(), 2u);  // the console writes in blocks: some of the texts
  EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
  EXPECT_EQ(shown.back(), 100.0);
  EXPECT_LT(shown[shown.size() - 2], 100.0);
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
}

TEST_F(StreamedExport, AStatementWithoutAnEstimateIsStoredAndExported) {
  Exec("CREATE PROCEDURE rows3() SELECT seq FROM seq_1_to_3");
  ExportSettings settings;
  settings.query = "CALL rows3()";
  settings.format = ExportFormat::kText;
  test::TempDir dir;
  const std::string output = Run(settings, dir.path(), "out.txt");
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
  EXPECT_TRUE(output.starts_with("\nStarted...\n        100.00%\nElapse time: ")) << output;
  EXPECT_EQ(Bytes(dir / "out.txt"), "1\r\n2\r\n3\r\n");
}

}  // namespace
}  // namespace quellar::app

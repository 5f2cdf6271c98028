// The text export of a result of 8 columns, at 1,000,000 and 10,000,000 rows
// (or the counts given as arguments), against the mariadb command-line client in batch mode writing the same query to a
// file, in the same run and against the same server. The export is timed alone (the result already loaded) and with the
// query's load, which is what the client's run includes; with the pad-right setting on (texts padded to their byte
// lengths) and off, and in the CSV style (values unpadded, as the server sent them).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "quellar/core/settings.h"
#include "quellar/export/export.h"
#include "quellar/export/text_export.h"
#include "quellar/query/query.h"
#include "quellar/server/server.h"

namespace quellar::bench {
namespace {

// The client's batch run of the statement into `file`. The password goes
// through the environment, so that the client prints no warning.
double BatchClient(const std::string& database, const std::string& statement, const std::string& file) {
  ::setenv("MYSQL_PWD", Env("QUELLAR_TEST_PSW").c_str(), 1);
  std::vector<std::string> words = {"mariadb",
                                    "--batch",
                                    "--host=" + Env("QUELLAR_TEST_HOST"),
                                    "--port=" + Env("QUELLAR_TEST_PORT"),
                                    "--user=" + Env("QUELLAR_TEST_USER"),
                                    database,
                                    "-e",
                                    statement};
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  return BestOf(kEightColumnRuns, [&] {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    int status = -1;
    if (posix_spawnp(&pid, "mariadb", &actions, nullptr, argv.data(), environ) == 0) ::waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    if (status != 0) {
      std::fprintf(stderr, "the mariadb client failed (status %d)\n", status);
      std::exit(1);
    }
  });
}

struct Export {
  double load = 0;
  double exported = 0;
  uintmax_t fileBytes = 0;
};

Export TextExport(TQuellarSrv& srv, const std::string& statement, const std::string& file, bool padRight, bool csv) {
  const bool previous = Q_SETPADRIGHT(Value(padRight));
  Export e;
  e.load = BestOf(kEightColumnRuns, [&] { srv.Query(statement)->End(); });
  auto q = srv.Query(statement);
  e.exported = BestOf(kEightColumnRuns, [&] {
    q->GoTop();
    auto exporter = q->Export(Value(1), Value(file));
    if (csv) std::static_pointer_cast<TQuellarToText>(exporter->oExport)->cStyle = Value(kCsvStyle);
    exporter->Start();
  });
  e.fileBytes = std::filesystem::file_size(file);
  q->End();
  Q_SETPADRIGHT(Value(previous));
  return e;
}

int Run(long rows) {
  BenchDatabase db("text");
  FillEightColumnTable(db, rows);
  const std::string statement = "SELECT * FROM b ORDER BY id";
  const std::filesystem::path dir = std::filesystem::temp_directory_path();
  const std::string stem = (dir / ("quellar-bench-text-" + std::to_string(getpid()))).string();
  const std::string batchFile = stem + ".tsv";
  const std::string exportFile = stem + ".txt";

  const int status = WithServer(db.name(), [&](TQuellarSrv& srv) {
    const double batch = BatchClient(db.name(), statement, batchFile);
    const uintmax_t batchBytes = std::filesystem::file_size(batchFile);
    std::printf("\nText export of %ld rows, %s, best of %d:\n", rows, kEightColumns, kEightColumnRuns);
    std::printf("  mariadb --batch to a file: %8.1f ms, %7.1f MB\n", batch * 1e3,
                static_cast<double>(batchBytes) / 1e6);
    std::printf("%12s %10s %11s %9s %16s %16s %11s\n", "look", "load ms", "export ms", "file MB", "export/batch",
                "load+export/batch", "size/batch");
    struct Look {
      const char* name;
      bool padRight;
      bool csv;
    };
    for (const Look look :
         {Look{"pad-right on", true, false}, Look{"pad-right off", false, false}, Look{"csv", true, true}}) {
      const Export e = TextExport(srv, statement, exportFile, look.padRight, look.csv);
      std::printf("%12s %10.1f %11.1f %9.1f %16.2f %16.2f %11.2f\n", look.name, e.load * 1e3, e.exported * 1e3,
                  static_cast<double>(e.fileBytes) / 1e6, e.exported / batch, (e.load + e.exported) / batch,
                  static_cast<double>(e.fileBytes) / static_cast<double>(batchBytes));
    }
    srv.End();
    return 0;
  });
  std::filesystem::remove(batchFile);
  std::filesystem::remove(exportFile);
  return status;
}

}  // namespace
}  // namespace quellar::bench

int main(int argc, char** argv) {
  for (const long rows : quellar::bench::RowsArguments(argc, argv, {1000000, 10000000})) {
    if (const int status = quellar::bench::Run(rows); status != 0) return status;
  }
  return 0;
}

// The spreadsheet export against the client library it stands on: the
// clientes table of n rows written to a workbook by
//   bare loop: the bare client library: mysql_store_result and a
//       mysql_fetch_row loop touching every cell, through the same library;
//   library: the library's spreadsheet export of "SELECT * FROM clientes"
//       through TQuellarExport, with the three callbacks set, to the saved
//       workbook;
//   ogr2ogr: GDAL's ogr2ogr writing the same query to a workbook, where
//       installed.
// Each in a process of its own, taking turns, median of the runs.
//
//   quellar-bench-excel [--runs N] [--cores LIST] [rows ...]
//   default: 5 runs at 200,000 and 1,000,000 rows, every processor
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/bench_support.h"
#include "bench/clientes.h"
#include "bench/side_by_side.h"
#include "core/error.h"
#include "export/export.h"
#include "query/query.h"
#include "server/server.h"

namespace quellar::bench {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The library's spreadsheet export in this process, from the statement to
// the saved workbook; prints its seconds.
int LibraryPart(const std::string& database, const std::string& dir) {
  GuardedRegion guard;  // any error record of the library ends the part
  try {
    auto srv = ConnectServer(database);
    if (::chdir(dir.c_str()) != 0) return 1;
    const auto start = Clock::now();
    auto query = srv->Query(kClientesQuery);
    auto exporter = query->Export(Value(kExportSpreadsheet), Value("client.xlsx"));
    const auto calls = std::make_shared<long long>(0);
    exporter->bOnStart = Value::NewCallback([calls](Args&) {
      ++*calls;
      return Value();
    });
    exporter->bOnRow = Value::NewCallback([calls](Args& args) {
      *calls += Arg(args, 0).asInt();
      return Value();
    });
    exporter->bOnEnd = Value::NewCallback([calls](Args&) {
      ++*calls;
      return Value();
    });
    exporter->Start();
    query->End();
    const std::chrono::duration<double> took = Clock::now() - start;
    sink = static_cast<size_t>(*calls);
    std::printf("%.6f\n", took.count());
    srv->End();
  } catch (const ErrorException& e) {
    std::fprintf(stderr, "%s\n", ErrorMessageText(e.record()).c_str());
    return 1;
  }
  return 0;
}

int Main(const Options& options) {
  const fs::path work = fs::temp_directory_path() / ("quellar-bench-excel-" + std::to_string(::getpid()));
  const bool ogr = OnPath("ogr2ogr");
  std::string title = "\"" + std::string(kClientesQuery) + "\" to a workbook, median of " +
                      std::to_string(options.runs) + " runs";
  if (!options.cores.empty()) title += ", on processors " + options.cores;
  SideBySide table("excel", title, {"bare loop", "library", "ogr2ogr"});
  for (const long rows : options.rows) {
    BenchDatabase db("excel");
    std::printf("generating clientes of %ld rows...\n", rows);
    std::fflush(stdout);
    GenerateClientes(db, rows);
    const fs::path libraryDir = work / "library", ogrDir = work / "ogr";
    for (const fs::path& dir : {libraryDir, ogrDir}) fs::create_directories(dir);
    const std::string& cores = options.cores;
    std::function<Run()> viaOgr;
    if (ogr) {
      viaOgr = [&] {
        return RunProgram({"ogr2ogr", "-overwrite", "-f", "XLSX", "clientes.xlsx", OgrSource(db.name()), "-sql",
                           kClientesQuery},
                          ogrDir.string(), cores, false);
      };
    }
    table.measure(rows, options.runs,
                  {[&] { return RunSelf({"--bare", db.name()}, "the bare loop", cores); },
                   [&] { return RunSelf({"--library", db.name(), libraryDir.string()}, "the library's export", cores); },
                   viaOgr});
    fs::remove_all(work);
  }
  table.report(
      "Bare loop: query, store and fetch of every cell; library: query, export and saved workbook; ogr2ogr: the "
      "whole run" +
      std::string(ogr ? "" : " (not installed)") +
      ". Peak RSS: the highest of the runs; own CPU: the process's user and system time, without the server's.");
  return 0;
}

}  // namespace
}  // namespace quellar::bench

int main(int argc, char** argv) {
  using namespace quellar::bench;
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "--bare" && argc == 3) return BareClientLoop(argv[2]);
  if (mode == "--library" && argc == 4) return LibraryPart(argv[2], argv[3]);
  return Main(ParseOptions(argc, argv, {200000, 1000000}));
}

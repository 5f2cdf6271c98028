// The spreadsheet export against the client library it stands on: the
// clientes table of n rows written to a workbook by
//   bare loop: the bare client library: mysql_store_result and a
//       mysql_fetch_row loop touching every cell, through the same library;
//   bare stream: the same loop over mysql_use_result;
//   library: the library's spreadsheet export of "SELECT * FROM clientes"
//       through TQuellarExport over a forward-only query, with the three
//       callbacks set, to the saved workbook;
//   library stored: the same over a stored query;
//   ogr2ogr: GDAL's ogr2ogr writing the same query to a workbook, where
//       installed.
// Each in a process of its own, taking turns, median of the runs.
//
//   quellar-bench-excel [--runs N] [--cores LIST] [rows ...]
//   default: 5 runs at 200,000 and 1,000,000 rows, every processor (a sheet
//   holds 1,048,576 rows: the export of more is refused with 9029)
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/bench_support.h"
#include "bench/clientes.h"
#include "bench/side_by_side.h"
#include "quellar/export/export.h"

namespace quellar::bench {
namespace {

namespace fs = std::filesystem;

int Main(const Options& options) {
  const fs::path work = fs::temp_directory_path() / ("quellar-bench-excel-" + std::to_string(::getpid()));
  const bool ogr = OnPath("ogr2ogr");
  SideBySide table("excel", ClientesTitle("a workbook", options),
                   {"bare loop", "bare stream", "library", "library stored", "ogr2ogr"});
  for (const long rows : options.rows) {
    BenchDatabase db("excel");
    GenerateClientes(db, rows);
    const fs::path libraryDir = work / "library", ogrDir = work / "ogr";
    for (const fs::path& dir : {libraryDir, work / "library-stored", ogrDir}) fs::create_directories(dir);
    const std::string& cores = options.cores;
    std::function<Run()> viaOgr;
    if (ogr) {
      viaOgr = [&] {
        return RunProgram(
            {"ogr2ogr", "-overwrite", "-f", "XLSX", "clientes.xlsx", OgrSource(db.name()), "-sql", kClientesQuery},
            ogrDir.string(), cores, false);
      };
    }
    std::vector<std::function<Run()>> ways = BareAndLibrary(db.name(), libraryDir.string(), cores);
    ways.push_back(viaOgr);
    table.measure(rows, options.runs, ways);
    fs::remove_all(work);
  }
  table.report(
      "Bare loop: query, store and fetch of every cell; bare stream: the same with mysql_use_result; library: "
      "forward-only query, export and saved workbook; library stored: the same over a stored result; ogr2ogr: the "
      "whole run" +
      std::string(ogr ? "" : " (not installed)") +
      ". Peak RSS: the highest of the runs; own CPU: the process's user and system time, without the server's.");
  return 0;
}

}  // namespace
}  // namespace quellar::bench

int main(int argc, char** argv) {
  using namespace quellar::bench;
  if (const auto part = ClientesPart(argc, argv, quellar::kExportSpreadsheet, "client.xlsx")) return *part;
  return Main(ParseOptions(argc, argv, {200000, 1000000}));
}

// The exporter against the client library it stands on: the clientes table
// of n rows written to a DBF table by
//   bare loop: the bare client library: mysql_store_result and a
//       mysql_fetch_row loop touching every cell, through the same library;
//   bare stream: the same loop over mysql_use_result;
//   library: the library's export of "SELECT * FROM clientes" to a DBF
//       through TQuellarExport over a forward-only query, with the three
//       callbacks set, to the closed table;
//   library stored: the same over a stored query;
//   program: the quellar-export program writing client.dbf, its console a
//       pseudo-terminal, from its start to its end (connection included);
//   program 1252: the same with codepage=1252, its texts (names such as
//       João, Zoë, García and Müller) converted into Windows 1252;
//   ogr2ogr: GDAL's ogr2ogr writing the same query to a DBF, where installed.
// Each in a process of its own, taking turns, median of the runs. The tables
// the library wrote streamed and stored and the program wrote are compared
// byte for byte.
//
//   quellar-bench-export [--runs N] [--cores LIST] [rows ...]
//   default: 5 runs at 100,000, 1,000,000, 3,000,000 and 10,000,000 rows, every processor
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/clientes.h"
#include "bench/side_by_side.h"
#include "quellar/export/export.h"

namespace quellar::bench {
namespace {

namespace fs = std::filesystem;

// Byte for byte but for the bytes `datedFrom`..`datedTo`: a table's header
// holds the day it was written, which changes when a run passes midnight.
// Read in pieces: a table of ten million rows is gigabytes.
bool SameFiles(const fs::path& a, const fs::path& b, size_t datedFrom = 0, size_t datedTo = 0) {
  std::error_code ignored;
  if (fs::exists(a, ignored) != fs::exists(b, ignored)) return false;
  if (!fs::exists(a, ignored)) return true;
  if (fs::file_size(a) != fs::file_size(b)) return false;
  std::ifstream first(a, std::ios::binary), second(b, std::ios::binary);
  std::vector<char> one(1 << 20), other(1 << 20);
  for (size_t at = 0;; at += static_cast<size_t>(first.gcount())) {
    first.read(one.data(), static_cast<std::streamsize>(one.size()));
    second.read(other.data(), static_cast<std::streamsize>(other.size()));
    if (first.gcount() != second.gcount()) return false;
    if (first.gcount() == 0) return true;
    for (size_t i = datedFrom; i < datedTo; ++i) {
      if (i >= at && i < at + static_cast<size_t>(first.gcount())) one[i - at] = other[i - at];
    }
    if (!std::equal(one.begin(), one.begin() + first.gcount(), other.begin())) return false;
  }
}

void WriteSettings(const fs::path& dir, const std::string& database, const std::string& exportSection = "") {
  std::ofstream ini(dir / "connect.ini");
  ini << "[mysql]\nhost=" << Env("QUELLAR_TEST_HOST") << "\nuser=" << Env("QUELLAR_TEST_USER")
      << "\npsw=" << Env("QUELLAR_TEST_PSW") << "\nport=" << Env("QUELLAR_TEST_PORT") << "\ndbname=" << database
      << "\nflags=0\n";
  if (!exportSection.empty()) ini << "[export]\n" << exportSection;
}

int Main(const Options& options) {
  const fs::path work = fs::temp_directory_path() / ("quellar-bench-export-" + std::to_string(::getpid()));
  const bool ogr = OnPath("ogr2ogr");
  SideBySide table("export", ClientesTitle("a DBF table", options),
                   {"bare loop", "bare stream", "library", "library stored", "program", "program 1252", "ogr2ogr"});
  bool same = true;
  for (const long rows : options.rows) {
    BenchDatabase db("export");
    GenerateClientes(db, rows);
    const fs::path libraryDir = work / "library", storedDir = work / "library-stored", programDir = work / "program",
                   pageDir = work / "page", ogrDir = work / "ogr";
    for (const fs::path& dir : {libraryDir, storedDir, programDir, pageDir, ogrDir}) fs::create_directories(dir);
    WriteSettings(programDir, db.name());
    WriteSettings(pageDir, db.name(), "codepage=1252\n");
    const std::string& cores = options.cores;
    std::function<Run()> viaOgr;
    if (ogr) {
      viaOgr = [&] {
        return RunProgram({"ogr2ogr", "-overwrite", "-f", "ESRI Shapefile", "clientes.dbf", OgrSource(db.name()),
                           "-sql", kClientesQuery},
                          ogrDir.string(), cores, false);
      };
    }
    std::vector<std::function<Run()>> ways = BareAndLibrary(db.name(), libraryDir.string(), cores);
    ways.push_back([&] { return RunProgram({QUELLAR_EXPORT_PROGRAM}, programDir.string(), cores, true); });
    ways.push_back([&] { return RunProgram({QUELLAR_EXPORT_PROGRAM}, pageDir.string(), cores, true); });
    ways.push_back(viaOgr);
    table.measure(rows, options.runs, ways);
    for (const fs::path& other : {storedDir, programDir}) {
      same = same && SameFiles(libraryDir / "client.dbf", other / "client.dbf", 1, 4) &&
             SameFiles(libraryDir / "client.dbt", other / "client.dbt");
    }
    fs::remove_all(work);
  }
  const std::string note =
      "Bare loop: query, store and fetch of every cell; bare stream: the same with mysql_use_result; library: "
      "query (forward-only, as the program's default), export and close; library stored: the same over a stored "
      "result; program: the whole run of quellar-export on a pseudo-terminal, and with codepage=1252 (program "
      "1252), every run after the first writing over the last run's files; ogr2ogr: the whole run" +
      std::string(ogr ? "" : " (not installed)") + ". Peak RSS: the highest of the runs; own CPU: the process's " +
      "user and system time, without the server's. Tables written by the library streamed and stored and by the "
      "program: " +
      (same ? "identical." : "DIFFERENT.");
  table.report(note);
  return same ? 0 : 1;
}

}  // namespace
}  // namespace quellar::bench

int main(int argc, char** argv) {
  using namespace quellar::bench;
  if (const auto part = ClientesPart(argc, argv, quellar::kExportDbf, "client.dbf")) return *part;
  return Main(ParseOptions(argc, argv, {100000, 1000000, 3000000, 10000000}));
}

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
// by the digests of their bytes.
//
//   quellar-bench-export [--runs N] [--cores LIST] [rows ...]
//   default: 5 runs at 100,000, 1,000,000, 3,000,000 and 10,000,000 rows, every processor
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bench_support.h"
#include "bench/clientes.h"
#include "bench/side_by_side.h"
#include "quellar/export/export.h"

namespace quellar::bench {
namespace {

namespace fs = std::filesystem;

// What a run wrote into `dir`, as one digest of the sizes and bytes of its
// table and memo file, but for the table header's date (bytes 1 to 3),
// which changes when a run passes midnight. Read in pieces, eight bytes a
// step: a table of ten million rows is gigabytes.
uint64_t WrittenDigest(const fs::path& dir) {
  uint64_t digest = 14695981039346656037ULL;
  const auto add = [&digest](uint64_t word) { digest = (digest ^ word) * 1099511628211ULL; };
  std::vector<char> piece(size_t{1} << 20);
  for (const char* name : {"client.dbf", "client.dbt"}) {
    std::error_code ignored;
    const fs::path file = dir / name;
    add(fs::exists(file, ignored) ? static_cast<uint64_t>(fs::file_size(file)) : ~uint64_t{0});
    std::ifstream in(file, std::ios::binary);
    for (bool first = true;; first = false) {
      in.read(piece.data(), static_cast<std::streamsize>(piece.size()));
      const auto got = static_cast<size_t>(in.gcount());
      if (got == 0) break;
      if (first && std::string_view(name) == "client.dbf")
        std::fill_n(piece.begin() + 1, std::min<size_t>(3, got - 1), 0);
      std::fill(piece.begin() + static_cast<std::ptrdiff_t>(got),
                piece.begin() + static_cast<std::ptrdiff_t>((got + 7) / 8 * 8), 0);
      for (size_t at = 0; at < got; at += 8) {
        uint64_t word;
        std::memcpy(&word, piece.data() + at, sizeof word);
        add(word);
      }
    }
  }
  return digest;
}

// The way, followed by the digest of what it wrote into `dir`, whose table
// is then removed unless `keep`: a size of ten million rows needs room for
// the program's table and one more only.
std::function<Run()> Digested(std::function<Run()> way, const fs::path& dir, uint64_t& digest, bool keep) {
  return [way = std::move(way), dir, &digest, keep] {
    const Run run = way();
    digest = WrittenDigest(dir);
    if (!keep) {
      for (const char* name : {"client.dbf", "client.dbt"}) fs::remove(dir / name);
    }
    return run;
  };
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
    // The tables of the library streamed and stored and of the program, by
    // the digests of their last runs; the program keeps its files, which
    // its next run writes over.
    uint64_t streamed = 0, stored = 0, program = 0, page = 0;
    std::vector<std::function<Run()>> ways = BareAndLibrary(db.name(), libraryDir.string(), cores);
    ways[2] = Digested(ways[2], libraryDir, streamed, false);
    ways[3] = Digested(ways[3], storedDir, stored, false);
    ways.push_back(Digested([&] { return RunProgram({QUELLAR_EXPORT_PROGRAM}, programDir.string(), cores, true); },
                            programDir, program, true));
    ways.push_back(Digested([&] { return RunProgram({QUELLAR_EXPORT_PROGRAM}, pageDir.string(), cores, true); },
                            pageDir, page, false));
    if (viaOgr) {
      ways.push_back([&] {
        const Run run = viaOgr();
        for (const char* name : {"clientes.dbf", "clientes.cpg"}) fs::remove(ogrDir / name);
        return run;
      });
    } else {
      ways.push_back(nullptr);
    }
    table.measure(rows, options.runs, ways);
    same = same && streamed == stored && streamed == program;
    fs::remove_all(work);
  }
  const std::string note =
      "Bare loop: query, store and fetch of every cell; bare stream: the same with mysql_use_result; library: "
      "query (forward-only, as the program's default), export and close; library stored: the same over a stored "
      "result; program: the whole run of quellar-export on a pseudo-terminal, and with codepage=1252 (program "
      "1252), every run of the program after the first writing over the last run's files (with codepage=1252 "
      "into an empty folder, as the library's and ogr2ogr's runs are, for room on the disk); ogr2ogr: the whole run" +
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

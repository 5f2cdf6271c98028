// The import against the ways a user has of putting the same rows into the
// server: the clientes table of n rows, exported by this library to a DBF
// (client.dbf and its memo file), loaded into a new table by
//   LOAD DATA: the mariadb client's LOAD DATA LOCAL INFILE of the same rows
//       as a tab-separated file, into a table made beforehand: the floor;
//   library: the library's ImportTable of client.dbf, table made from the
//       fields, rows through LOAD DATA LOCAL INFILE fed from the file;
//   inserts: the same, rows as multi-row INSERTs;
//   ogr2ogr: GDAL's ogr2ogr from client.dbf into the server, where installed;
//   dbf2mysql: the dbf2mysql program, where installed.
// Each in a process of its own, taking turns, the target table dropped
// before each run, median of the runs, with the peak memory.
//
//   quellar-bench-import [--runs N] [--cores LIST] [rows ...]
//   default: 5 runs at 100,000, 1,000,000 and 3,000,000 rows, every processor
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/bench_support.h"
#include "bench/clientes.h"
#include "bench/side_by_side.h"
#include "quellar/client/client.h"
#include "quellar/export/export.h"
#include "quellar/import/import_table.h"

namespace quellar::bench {
namespace {

namespace fs = std::filesystem;

// The part run in a process of its own: the import of `file` into `table`.
int LibraryImport(const std::string& database, const std::string& file, const std::string& table, bool localInfile) {
  return WithServer(database, [&](TQuellarSrv& srv) {
    const auto start = std::chrono::steady_clock::now();
    ImportOptions options;
    options.table = table;
    options.localInfile = localInfile;
    uint64_t calls = 0;
    options.progress = [&calls](uint64_t, uint64_t) { return ++calls > 0; };
    const ImportResult result = ImportTable(srv, file, options);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (!result.done) return 1;
    std::printf("%.6f\n", took.count());
    srv.End();
    return 0;
  });
}

// The rows of clientes as LOAD DATA reads them: tab between fields, \N for
// NULL, a backslash before a tab, a line end and a backslash.
int WriteRows(const std::string& database, const std::string& file) {
  const Value h =
      MYSQLCONNECT(Value(Env("QUELLAR_TEST_HOST")), Value(Env("QUELLAR_TEST_USER")), Value(Env("QUELLAR_TEST_PSW")),
                   Value(std::atoi(Env("QUELLAR_TEST_PORT").c_str())), Value(), Value(database));
  const std::string query = kClientesQuery;
  if (MYSQLGETERRNO(h).asInt() != 0 ||
      MYSQLQUERY(h, Value(query), Value(static_cast<int>(query.size()))).asInt() != 0) {
    return 1;
  }
  std::ofstream out(file, std::ios::binary);
  const Value res = MYSQLSTORERESULT(h);
  std::string line;
  while (const RawRow row = RawFetchRow(res)) {
    line.clear();
    for (size_t i = 0; i < row.size(); ++i) {
      if (i > 0) line += '\t';
      if (row[i].isNull()) {
        line += "\\N";
        continue;
      }
      for (const char c : row[i].bytes()) {
        if (c == '\t' || c == '\n' || c == '\\') line += '\\';
        line += c == '\t' ? 't' : c == '\n' ? 'n' : c;
      }
    }
    line += '\n';
    out << line;
  }
  MYSQLFREERESULT(res);
  MYSQLCLOSE(h);
  std::printf("0\n");
  return out ? 0 : 1;
}

std::vector<std::string> MariadbClient(const std::string& database, const std::string& statement) {
  return {"mariadb",
          "--local-infile=1",
          "-h",
          Env("QUELLAR_TEST_HOST"),
          "-P",
          Env("QUELLAR_TEST_PORT"),
          "-u",
          Env("QUELLAR_TEST_USER"),
          "-p" + Env("QUELLAR_TEST_PSW"),
          database,
          "-e",
          statement};
}

int Main(const Options& options) {
  const fs::path work = fs::temp_directory_path() / ("quellar-bench-import-" + std::to_string(::getpid()));
  const bool ogr = OnPath("ogr2ogr");
  const bool dbf2mysql = OnPath("dbf2mysql");
  // dbf2mysql takes no port: the client library reads it from here.
  ::setenv("MYSQL_TCP_PORT", Env("QUELLAR_TEST_PORT").c_str(), 1);
  SideBySide table("import",
                   "client.dbf of \"" + std::string(kClientesQuery) + "\" into a new table, median of " +
                       std::to_string(options.runs) + " runs" +
                       (options.cores.empty() ? "" : ", on processors " + options.cores),
                   {"LOAD DATA", "library", "inserts", "ogr2ogr", "dbf2mysql"});
  for (const long rows : options.rows) {
    BenchDatabase db("import");
    GenerateClientes(db, rows);
    const fs::path dir = work / "files";
    fs::create_directories(dir);
    // The files are written by processes of their own: a child forked from
    // a process that held the rows would count them in its peak memory.
    RunSelf({"--library", db.name(), dir.string()}, "the export of clientes", "");
    RunSelf({"--rows", db.name(), (dir / "clientes.tsv").string()}, "the rows of clientes", "");
    const std::string file = (dir / "client.dbf").string();
    const std::string& cores = options.cores;
    const auto drop = [&db](const char* name) { db.exec(std::string("DROP TABLE IF EXISTS ") + name); };

    std::vector<std::function<Run()>> ways;
    ways.push_back([&] {
      drop("floor");
      db.exec("CREATE TABLE floor LIKE clientes");
      return RunProgram(MariadbClient(db.name(), "LOAD DATA LOCAL INFILE 'clientes.tsv' INTO TABLE floor"),
                        dir.string(), cores, false);
    });
    ways.push_back([&] {
      drop("imported");
      return RunSelf({"--import", db.name(), file, "imported", "1"}, "the library's import", cores);
    });
    ways.push_back([&] {
      drop("inserted");
      return RunSelf({"--import", db.name(), file, "inserted", "0"}, "the library's import by inserts", cores);
    });
    ways.push_back(ogr ? std::function<Run()>([&] {
      drop("ogr");
      return RunProgram({"ogr2ogr", "-f", "MySQL", OgrSource(db.name()), file, "-nln", "ogr"}, dir.string(), cores,
                        false);
    })
                       : std::function<Run()>());
    ways.push_back(dbf2mysql ? std::function<Run()>([&] {
      drop("dbf2mysql");
      return RunProgram({"dbf2mysql", "-h", Env("QUELLAR_TEST_HOST"), "-d", db.name(), "-t", "dbf2mysql", "-c", "-U",
                         Env("QUELLAR_TEST_USER"), "-P", Env("QUELLAR_TEST_PSW"), file},
                        dir.string(), cores, false);
    })
                             : std::function<Run()>());
    table.measure(rows, options.runs, ways);
    fs::remove_all(work);
  }
  table.report(
      "LOAD DATA: the mariadb client loading the rows as a tab-separated file into a table made beforehand; library: "
      "ImportTable of client.dbf with its memo file into a new table through LOAD DATA LOCAL INFILE fed from the file "
      "(inserts: through multi-row INSERTs); ogr2ogr and dbf2mysql: the whole run" +
      std::string(ogr ? "" : " (ogr2ogr not installed)") + std::string(dbf2mysql ? "" : " (dbf2mysql not installed)") +
      ". Peak RSS: the highest of the runs; own CPU: the process's user and system time, without the server's.");
  return 0;
}

}  // namespace
}  // namespace quellar::bench

int main(int argc, char** argv) {
  using namespace quellar::bench;
  if (argc == 4 && std::string(argv[1]) == "--rows") return WriteRows(argv[2], argv[3]);
  if (argc == 6 && std::string(argv[1]) == "--import") {
    return LibraryImport(argv[2], argv[3], argv[4], std::string(argv[5]) == "1");
  }
  if (const auto part = ClientesPart(argc, argv, quellar::kExportDbf, "client.dbf")) return *part;
  Options options = ParseOptions(argc, argv, {100000, 1000000, 3000000});
  return Main(options);
}

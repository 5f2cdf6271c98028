// What the exporter's side-by-side benchmarks share: the clientes table, the
// bare client loop they are measured against, the library's export, and the
// address of the test database as GDAL's MySQL driver takes it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/side_by_side.h"

namespace quellar::bench {

inline constexpr const char* kClientesQuery = "SELECT * FROM clientes";

/// Creates and fills the clientes table of `rows` rows in `db`, saying so on
/// the console: texts of several lengths (some with accented letters),
/// dates, decimals, a flag, an integer and a memo that is NULL in two rows
/// of three.
void GenerateClientes(const BenchDatabase& db, long rows);

/// The bare client loop, in this process: `kClientesQuery` through the
/// client library the exporter loads, mysql_store_result (with `stream`,
/// mysql_use_result) and a mysql_fetch_row loop touching every cell; prints
/// its seconds. The exit status of a part.
int BareClientLoop(const std::string& database, bool stream);

/// The library's export in this process: `kClientesQuery` through a server
/// object and its query, exported with `type` (kExportDbf, ...) to `file` in
/// `dir` with the three callbacks set, to the closed file; prints its
/// seconds. The exit status of a part.
/// With `stream` the query is forward-only (StreamQuery), else stored.
int LibraryExport(const std::string& database, const std::string& dir, int type, const char* file, bool stream);

/// The part a command line names, run in this process: "--bare DATABASE"
/// or "--bare-stream DATABASE" (BareClientLoop), "--library DATABASE DIR"
/// (LibraryExport streamed, with `type` and `file`) or "--library-stored
/// DATABASE DIR" (stored); nothing when it names none.
std::optional<int> ClientesPart(int argc, char** argv, int type, const char* file);

/// The ways every clientes table is measured by first, each this program
/// run again on the processors in `cores`: the bare client loop stored and
/// streamed, then the library's export streamed into `libraryDir` and
/// stored into `libraryDir` + "-stored".
std::vector<std::function<Run()>> BareAndLibrary(const std::string& database, const std::string& libraryDir,
                                                 const std::string& cores);

/// The title of a side-by-side table of `kClientesQuery` written "to `what`".
std::string ClientesTitle(const std::string& what, const Options& options);

/// "MYSQL:database,host=...,port=...,user=...,password=..." for ogr2ogr.
std::string OgrSource(const std::string& database);

}  // namespace quellar::bench

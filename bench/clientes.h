// What the exporter's side-by-side benchmarks share: the clientes table, the
// bare client loop they are measured against, and the address of the test
// database as GDAL's MySQL driver takes it.
#pragma once

#include <string>

#include "bench/bench_support.h"

namespace quellar::bench {

inline constexpr const char* kClientesQuery = "SELECT * FROM clientes";

/// Creates and fills the clientes table of `rows` rows in `db`: texts of
/// several lengths (some with accented letters), dates, decimals, a flag,
/// an integer and a memo that is NULL in two rows of three.
void GenerateClientes(const BenchDatabase& db, long rows);

/// The bare client loop, in this process: `kClientesQuery` through the
/// client library the exporter loads, mysql_store_result and a
/// mysql_fetch_row loop touching every cell; prints its seconds. The exit
/// status of a part.
int BareClientLoop(const std::string& database);

/// "MYSQL:database,host=...,port=...,user=...,password=..." for ogr2ogr.
std::string OgrSource(const std::string& database);

}  // namespace quellar::bench

// What the benchmarks share: a connection to the throwaway server whose
// address scripts/bench.sh exports (QUELLAR_TEST_HOST, _PORT, _USER, _PSW),
// a database of their own, and timing.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "quellar/core/value.h"

namespace quellar {
class TQuellarQry;
class TQuellarSrv;
}  // namespace quellar

namespace quellar::bench {

/// Keeps the benchmarks' loops from being optimised away.
extern volatile size_t sink;

/// A setting of the throwaway server that scripts/bench.sh exports
/// (QUELLAR_TEST_HOST, _PORT, _USER, _PSW); ends the process when unset.
std::string Env(const char* name);

/// A connection to the test server working in a fresh database named after
/// the benchmark, dropped again when this ends. Ends the process with a
/// message when the server cannot be reached.
class BenchDatabase {
 public:
  explicit BenchDatabase(const std::string& name);
  ~BenchDatabase();
  BenchDatabase(const BenchDatabase&) = delete;
  BenchDatabase& operator=(const BenchDatabase&) = delete;

  const Value& handle() const { return h_; }
  /// The database's name, for connections of its own (server objects).
  const std::string& name() const { return database_; }
  /// Runs a statement; ends the process with the server's error on failure.
  void exec(const std::string& sql) const;
  /// Runs a query and stores its result; ends the process when there is none.
  Value store(const std::string& sql) const;

 private:
  Value h_;
  std::string database_;
};

/// A server object connected to the test server, working in `database`; a
/// failure raises the library's error.
std::shared_ptr<TQuellarSrv> ConnectServer(const std::string& database);

/// Runs `body` with a server object of its own working in `database`, in a
/// guarded region: an error record of the library ends it, written on the
/// error output, with status 1; else the status is the one `body` gives.
int WithServer(const std::string& database, const std::function<int(TQuellarSrv&)>& body);

/// The counts of rows that a benchmark's command line gives as its
/// arguments, each at least 10, in their order; `fallback` without any.
std::vector<long> RowsArguments(int argc, char** argv, std::vector<long> fallback);

/// The first of RowsArguments; `fallback` without one.
long RowsArgument(int argc, char** argv, long fallback);

/// Creates table b of 8 columns (INT key, 2 x VARCHAR(20), DECIMAL(12,2),
/// DATE, TINYINT, DOUBLE, VARCHAR(40)) in `db` and fills it with `rows` rows.
void FillEightColumnTable(const BenchDatabase& db, long rows);
inline constexpr const char* kEightColumns =
    "8 columns (INT, 2 x VARCHAR(20), DECIMAL, DATE, TINYINT, DOUBLE, VARCHAR(40))";
/// The largest table b that the benchmarks over it measure unless told.
inline constexpr long kEightColumnRows = 1000000;
/// The runs of which these benchmarks take the best.
inline constexpr int kEightColumnRuns = 3;

/// A query over the first `rows` rows of table b in key order, its stored
/// rows indexed already (by a first seek past row 0).
std::shared_ptr<TQuellarQry> EightColumnQuery(TQuellarSrv& srv, long rows);

/// The first `rows` rows of a stored result from its start, each row's
/// cells taken as byte views; the count of their bytes.
size_t FetchEveryCell(const Value& result, long rows);

/// The shortest of `runs` timings of `body`, in seconds.
double BestOf(int runs, const std::function<void()>& body);

}  // namespace quellar::bench

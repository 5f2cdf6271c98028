// What the benchmarks share: a connection to the throwaway server whose
// address scripts/bench.sh exports (QUELLAR_TEST_HOST, _PORT, _USER, _PSW),
// a database of their own, and timing.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "core/value.h"

namespace quellar::bench {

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

/// The shortest of `runs` timings of `body`, in seconds.
double BestOf(int runs, const std::function<void()>& body);

}  // namespace quellar::bench

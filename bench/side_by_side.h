// Side-by-side benchmarks: several ways of doing one job, each run in a
// process of its own (so each has its own peak resident memory), taking
// turns at each size, summarised by the median of their runs against the
// first way, and written as a console table, a Markdown table and a plot of
// time and peak memory against rows.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace quellar::bench {

/// One run of one way: wall time, the process's own processor time (user
/// and system) and its peak resident memory.
struct Run {
  double seconds = 0;
  double cpuSeconds = 0;
  long peakKb = 0;
};

/// Ends the benchmark with a message.
[[noreturn]] void Fail(const std::string& what);

/// What the command line of a side-by-side benchmark says:
///   [--runs N] [--cores LIST] [rows ...]
/// LIST is a taskset-style list of processors ("0,1", "0-3") that the ways
/// run on; the server stays where it is.
struct Options {
  std::vector<long> rows;
  int runs = 5;
  std::string cores;
};
Options ParseOptions(int argc, char** argv, std::vector<long> defaultRows);

/// This program again with `args` (a part of the benchmark that prints its
/// own seconds on its standard output), on the processors in `cores`.
Run RunSelf(const std::vector<std::string>& args, const std::string& what, const std::string& cores);

/// `argv` run in `dir` on the processors in `cores`, its standard input
/// /dev/null and its error output into `dir`/errors.txt, timed from its
/// start to its end. With `terminal` its output is a pseudo-terminal of
/// 24 x 80 whose output is read as it comes and dropped; else it goes to
/// `dir`/output.txt.
Run RunProgram(const std::vector<std::string>& argv, const std::string& dir, const std::string& cores, bool terminal);

/// Whether `program` is found on the PATH.
bool OnPath(const std::string& program);

/// The middle of the runs by wall time (and by processor time), and the
/// highest peak memory.
Run Median(std::vector<Run> runs);

/// The figures of every way at every size, printed and written.
class SideBySide {
 public:
  /// `name` names the files ("NAME-bench.md", "NAME-bench.png"); `ways`
  /// the columns, the first being the reference of the ratios.
  SideBySide(std::string name, std::string title, std::vector<std::string> ways);

  /// Runs every way `runs` times at `rows`, the ways taking turns so that
  /// a slow moment of the machine hits all alike. A way whose function is
  /// empty is left out.
  void measure(long rows, int runs, const std::vector<std::function<Run()>>& ways);

  /// The median figures of way `way` at the `index`-th size measured.
  const Run& at(size_t index, size_t way) const { return sizes_[index].medians[way]; }

  /// Prints the table and writes it with its plot into the folder named by
  /// QUELLAR_BENCH_REPORTS (the build folder under scripts/bench.sh), if set.
  void report(const std::string& note) const;

 private:
  struct Size {
    long rows = 0;
    std::vector<Run> medians;
    std::vector<bool> present;
  };
  std::string markdown(const std::string& note) const;
  void plot(const std::string& folder) const;

  std::string name_;
  std::string title_;
  std::vector<std::string> ways_;
  std::vector<Size> sizes_;
};

}  // namespace quellar::bench

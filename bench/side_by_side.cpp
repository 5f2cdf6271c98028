/*
 * Runs competing ways of one job in child processes and turns their wall time, processor time and
 * peak memory into tables and a plot. RunSelf and RunProgram fork, pin and exec a child, read its
 * output where that would block it, then collect its usage through Wait. SideBySide::measure calls
 * the ways in turn and stores their medians as one Size; report prints the stored sizes in the
 * order they were measured and hands them to markdown and plot. Failures in a child end in _exit
 * with a non-zero status, which the parent turns into Fail, so one broken run ends the whole
 * benchmark.
 */
#include "bench/side_by_side.h"

#include <fcntl.h>
#include <pty.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace quellar::bench {
namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

// Puts the calling process (and what it starts) on the processors of a
// taskset-style list; an empty list leaves it where it is.
void PinTo(const std::string& cores) {
  if (cores.empty()) return;
  cpu_set_t set;
  CPU_ZERO(&set);
  std::stringstream list(cores);
  // For "0-2,5" the first item gives 0 and 2, because atoi stops at the dash, and sets processors
  // 0, 1 and 2; the second has no dash, so first and last are both 5.
  for (std::string item; std::getline(list, item, ',');) {
    const size_t dash = item.find('-');
    const int first = std::atoi(item.c_str());
    const int last = dash == std::string::npos ? first : std::atoi(item.c_str() + dash + 1);
    for (int cpu = first; cpu <= last; ++cpu) CPU_SET(cpu, &set);
  }
  // Pid 0 means the calling process, so this belongs in the child after fork; the mask survives
  // exec. On failure _exit leaves without flushing stdio buffers copied from the parent.
  if (::sched_setaffinity(0, sizeof set, &set) != 0) {
    std::perror("sched_setaffinity");
    ::_exit(125);
  }
}

// Waits for the child and takes its peak memory and processor time.
Run Wait(pid_t child, const std::string& what) {
  int status = 0;
  rusage usage{};
  // wait4 rather than waitpid, because it reports the usage of this one child instead of a total
  // over all children so far.
  while (::wait4(child, &status, 0, &usage) < 0) {
    if (errno != EINTR) Fail("wait for " + what);
  }
  // Also catches the statuses the child sets before its program starts: 125 from PinTo, 126 from
  // the redirections and 127 from Exec.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) Fail(what + " failed");
  Run run;
  // Linux gives ru_maxrss in kilobytes; the reports divide it by 1024 for MB.
  run.peakKb = usage.ru_maxrss;
  run.cpuSeconds = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
  return run;
}

// Replaces the process and returns to no caller: execvp comes back only on failure, and then the
// child ends with 127. The pointers refer into argv's own strings, and path may differ from
// argv[0], as in RunSelf.
[[noreturn]] void Exec(const std::vector<std::string>& argv, const char* path) {
  std::vector<char*> pointers;
  for (const std::string& arg : argv) pointers.push_back(const_cast<char*>(arg.c_str()));
  pointers.push_back(nullptr);
  ::execvp(path, pointers.data());
  ::_exit(127);
}

// Reads `fd` to its end (EIO too: a pseudo-terminal whose other side has
// closed), returning what came.
std::string Drain(int fd, bool keep) {
  std::string text;
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    // Without keep the bytes are read and dropped, which is enough to stop the writer from
    // blocking.
    if (keep) text.append(buffer, static_cast<size_t>(got));
  }
  return text;
}

std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

std::string Grouped(long n) {
  std::string digits = std::to_string(n);
  // Works from the right so that positions still to come stay valid: 1234567 becomes 1234,567 at i
  // = 4, then 1,234,567 at i = 1. Three digits or fewer start at i = 0 or below and stay as they
  // are.
  for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<size_t>(i), ",");
  return digits;
}

}  // namespace

void Fail(const std::string& what) {
  std::fprintf(stderr, "bench: %s\n", what.c_str());
  std::exit(1);
}

// An option given last without its value matches neither of the first two branches and, starting
// with a dash, ends in Fail.
Options ParseOptions(int argc, char** argv, std::vector<long> defaultRows) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--runs" && i + 1 < argc) {
      // Text that is no number reads as 0 and becomes 1, so at least one run is made.
      options.runs = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--cores" && i + 1 < argc) {
      options.cores = argv[++i];
    } else if (!arg.empty() && arg[0] != '-') {
      // The floor of 10 also keeps the per-row figures from dividing by zero.
      options.rows.push_back(std::max(10L, std::atol(arg.c_str())));
    } else {
      Fail("unknown argument " + arg + "; arguments: [--runs N] [--cores LIST] [rows ...]");
    }
  }
  if (options.rows.empty()) options.rows = std::move(defaultRows);
  return options;
}

// The seconds are those the child prints, so its start-up and preparation can stay out of them,
// while peak memory and processor time cover the whole process.
Run RunSelf(const std::vector<std::string>& args, const std::string& what, const std::string& cores) {
  int out[2];
  if (::pipe(out) != 0) Fail("pipe");
  const pid_t child = ::fork();
  if (child < 0) Fail("fork");
  if (child == 0) {
    PinTo(cores);
    ::dup2(out[1], STDOUT_FILENO);
    ::close(out[0]);
    ::close(out[1]);
    std::vector<std::string> argv{"quellar-bench"};
    argv.insert(argv.end(), args.begin(), args.end());
    Exec(argv, "/proc/self/exe");
  }
  ::close(out[1]);
  // Drained before Wait, since a child filling the pipe would block and never exit. The read ends
  // only once no write end is open, which is why the parent closes its own copy first.
  const std::string text = Drain(out[0], true);
  ::close(out[0]);
  Run run = Wait(child, what);
  run.seconds = std::atof(text.c_str());
  return run;
}

Run RunProgram(const std::vector<std::string>& argv, const std::string& dir, const std::string& cores, bool terminal) {
  // Taken before the fork, so the wall time includes creating the process and loading the program.
  const auto start = Clock::now();
  int master = -1;
  pid_t child = -1;
  if (terminal) {
    winsize window{};
    window.ws_row = 24;
    window.ws_col = 80;
    child = ::forkpty(&master, nullptr, nullptr, &window);
  } else {
    child = ::fork();
  }
  if (child < 0) Fail("fork");
  if (child == 0) {
    PinTo(cores);
    const int in = ::open("/dev/null", O_RDONLY);
    // Opened before chdir, so a relative dir still resolves from the parent's folder; output.txt
    // is opened after it and needs no prefix.
    const int errors = ::open((dir + "/errors.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || errors < 0 || ::dup2(in, STDIN_FILENO) < 0 || ::dup2(errors, STDERR_FILENO) < 0 ||
        ::chdir(dir.c_str()) != 0)
      ::_exit(126);
    // With a terminal, standard output stays the pseudo-terminal that forkpty attached.
    if (!terminal) {
      const int out = ::open("output.txt", O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (out < 0 || ::dup2(out, STDOUT_FILENO) < 0) ::_exit(126);
    }
    Exec(argv, argv[0].c_str());
  }
  // A terminal's output is read as it comes: the program would block on a
  // full terminal otherwise.
  if (terminal) Drain(master, false);
  Run run = Wait(child, argv[0] + " (see " + dir + "/errors.txt)");
  run.seconds = Since(start);
  if (terminal) ::close(master);
  return run;
}

bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path != nullptr ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');) {
    if (!folder.empty() && ::access((folder + "/" + program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

Run Median(std::vector<Run> runs) {
  // A way left out of a measurement has no runs and gets zero figures.
  if (runs.empty()) return {};
  // With 5 runs this is index 2, the true middle; with 4 it is also index 2, the slower of the two
  // middle runs.
  const size_t middle = runs.size() / 2;
  Run median;
  for (const Run& run : runs) median.peakKb = std::max(median.peakKb, run.peakKb);
  // Processor time and wall time are selected separately, so the two medians may come from
  // different runs.
  std::nth_element(runs.begin(), runs.begin() + middle, runs.end(),
                   [](const Run& a, const Run& b) { return a.cpuSeconds < b.cpuSeconds; });
  median.cpuSeconds = runs[middle].cpuSeconds;
  std::nth_element(runs.begin(), runs.begin() + middle, runs.end(),
                   [](const Run& a, const Run& b) { return a.seconds < b.seconds; });
  median.seconds = runs[middle].seconds;
  return median;
}

SideBySide::SideBySide(std::string name, std::string title, std::vector<std::string> ways)
    : name_(std::move(name)), title_(std::move(title)), ways_(std::move(ways)) {}

// The functions must match the names given to the constructor in number and order, because the
// reports index both by the same w.
void SideBySide::measure(long rows, int runs, const std::vector<std::function<Run()>>& ways) {
  std::vector<std::vector<Run>> taken(ways.size());
  for (int i = 0; i < runs; ++i) {
    // The ways form the inner loop, giving A B C, A B C rather than A A, B B, C C.
    for (size_t w = 0; w < ways.size(); ++w) {
      if (ways[w]) taken[w].push_back(ways[w]());
    }
  }
  Size size;
  size.rows = rows;
  for (size_t w = 0; w < ways.size(); ++w) {
    // A left-out way still takes a slot, so that indexes stay aligned; present tells the reports
    // to skip it.
    size.medians.push_back(Median(taken[w]));
    size.present.push_back(static_cast<bool>(ways[w]));
  }
  sizes_.push_back(std::move(size));
}

std::string SideBySide::markdown(const std::string& note) const {
  std::string text =
      "| rows | | ms | ns/row | peak RSS MB | time/bare | RSS/bare | own CPU ms |\n"
      "|---:|---|---:|---:|---:|---:|---:|---:|\n";
  for (const Size& size : sizes_) {
    // The first way must be present at each size, since the ratios divide by its figures.
    const Run& bare = size.medians[0];
    for (size_t w = 0; w < ways_.size(); ++w) {
      if (!size.present[w]) continue;
      const Run& r = size.medians[w];
      text += "| " + Grouped(size.rows) + " | " + ways_[w] + " | " + Fixed(r.seconds * 1e3, 1) + " | " +
              Fixed(r.seconds * 1e9 / static_cast<double>(size.rows), 0) + " | " + Fixed(r.peakKb / 1024.0, 1) + " | " +
              Fixed(r.seconds / bare.seconds, 2) + " | " +
              Fixed(static_cast<double>(r.peakKb) / static_cast<double>(bare.peakKb), 2) + " | " +
              Fixed(r.cpuSeconds * 1e3, 1) + " |\n";
    }
  }
  if (sizes_.size() > 1) {
    // Compares the first and last sizes in order of measuring: 100,000 then 10,000,000 rows gives
    // a linear factor of 100.0.
    const Size& first = sizes_.front();
    const Size& last = sizes_.back();
    text += "\nGrowth from " + Grouped(first.rows) + " to " + Grouped(last.rows) + " rows (linear is " +
            Fixed(static_cast<double>(last.rows) / static_cast<double>(first.rows), 1) + "):";
    for (size_t w = 0; w < ways_.size(); ++w) {
      if (!first.present[w] || !last.present[w]) continue;
      text += " " + ways_[w] + " " + Fixed(last.medians[w].seconds / first.medians[w].seconds, 1) + "x;";
    }
    // Turns the semicolon after the last way into a full stop.
    text.back() = '.';
    text += "\n";
  }
  if (!note.empty()) text += "\n" + note + "\n";
  return text;
}

void SideBySide::plot(const std::string& folder) const {
  const std::string data = folder + "/" + name_ + "-bench.dat";
  const std::string script = folder + "/" + name_ + "-bench.gnuplot";
  const std::string image = folder + "/" + name_ + "-bench.png";
  {
    // Per size, each way's seconds, then each way's peak memory in MB.
    std::ofstream out(data);
    out << "rows";
    for (const std::string& way : ways_) out << "\t\"" << way << "\"";
    for (const std::string& way : ways_) out << "\t\"" << way << "\"";
    out << "\n";
    for (const Size& size : sizes_) {
      out << size.rows;
      for (size_t w = 0; w < ways_.size(); ++w) {
        // NaN keeps the column in place while gnuplot draws no point for it.
        out << "\t" << (size.present[w] ? Fixed(size.medians[w].seconds, 4) : "NaN");
      }
      for (size_t w = 0; w < ways_.size(); ++w) {
        out << "\t" << (size.present[w] ? Fixed(static_cast<double>(size.medians[w].peakKb) / 1024.0, 1) : "NaN");
      }
      out << "\n";
    }
    // Column 1 holds the rows. With 3 ways, the seconds are columns 2 to 4 and the memory columns
    // 5 to 7. Both streams close at the end of this block, so the files are complete before
    // gnuplot reads them.
    const size_t ways = ways_.size();
    std::ofstream plot(script);
    plot << "set terminal pngcairo size 900,1040\n"
         << "set output '" << image << "'\n"
         << "set multiplot layout 2,1 title '" << title_ << "'\n"
         << "set xlabel 'rows'\nset logscale xy\nset key top left\nset grid\nset format x '%.0s%c'\n"
         << "set ylabel 'seconds (median)'\n"
         << "plot for [i=2:" << ways + 1 << "] '" << data
         << "' using 1:i with linespoints linewidth 2 title columnheader(i)\n"
         << "set ylabel 'peak resident memory, MB (highest)'\n"
         << "plot for [i=" << ways + 2 << ":" << 2 * ways + 1 << "] '" << data
         << "' using 1:i with linespoints linewidth 2 title columnheader(i)\n"
         << "unset multiplot\n";
  }
  // The data and script are already written and remain usable without the image.
  if (!OnPath("gnuplot")) {
    std::printf("gnuplot is not installed: no plot (data in %s)\n", data.c_str());
    return;
  }
  const pid_t child = ::fork();
  if (child < 0) Fail("fork");
  if (child == 0) Exec({"gnuplot", script}, "gnuplot");
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) Fail("gnuplot " + script + " failed");
  std::printf("plot: %s\n", image.c_str());
}

void SideBySide::report(const std::string& note) const {
  std::printf("\n%s\n\n", title_.c_str());
  size_t wide = 4;
  for (const std::string& way : ways_) wide = std::max(wide, way.size());
  std::printf("  %10s  %-*s %10s %8s %12s %10s %9s %11s\n", "rows", static_cast<int>(wide), "", "ms", "ns/row",
              "peak RSS MB", "time/bare", "RSS/bare", "own CPU ms");
  for (const Size& size : sizes_) {
    const Run& bare = size.medians[0];
    for (size_t w = 0; w < ways_.size(); ++w) {
      if (!size.present[w]) continue;
      const Run& r = size.medians[w];
      std::printf("  %10s  %-*s %10.1f %8.0f %12.1f %10.2f %9.2f %11.1f\n", Grouped(size.rows).c_str(),
                  static_cast<int>(wide), ways_[w].c_str(), r.seconds * 1e3,
                  r.seconds * 1e9 / static_cast<double>(size.rows), r.peakKb / 1024.0, r.seconds / bare.seconds,
                  static_cast<double>(r.peakKb) / static_cast<double>(bare.peakKb), r.cpuSeconds * 1e3);
    }
  }
  const std::string table = markdown(note);
  // Reuses the growth line from the Markdown text; the note follows it there and is printed along
  // with it. With a single size there is no growth line, and the console shows neither.
  const size_t growth = table.find("\nGrowth");
  if (growth != std::string::npos) std::printf("%s", table.substr(growth).c_str());
  const char* folder = std::getenv("QUELLAR_BENCH_REPORTS");
  if (folder == nullptr || *folder == '\0') return;
  const std::string path = std::string(folder) + "/" + name_ + "-bench.md";
  // The temporary stream closes at the end of the statement. It creates the file but not the
  // folder, which must exist.
  std::ofstream(path) << "### " << title_ << "\n\n" << table;
  std::printf("table: %s\n", path.c_str());
  plot(folder);
}

}  // namespace quellar::bench

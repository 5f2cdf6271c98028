// Backs up and restores a table of two columns at each row count given
// (100,000, 1,000,000 and 3,000,000 unless the arguments say otherwise),
// against mariadb-dump --single-transaction of the same table and the
// mariadb client replaying mariadb-dump's file. Each run is a process of its
// own, so that its peak memory is its own: the figures are the time of the
// run, the processor time of the run's own process, and its peak resident
// memory beyond that of a process that only connects.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "quellar/client/client.h"
#include "quellar/server/server.h"

namespace quellar::bench {
namespace {

constexpr int kRuns = 3;  // best of

struct Run {
  double seconds = 1e300;
  double peakMb = 0;      ///< resident memory at its peak, MB
  double cpuSeconds = 0;  ///< processor time of the process itself
};

// Runs `body` in a child process; its time and peak memory. A failing body
// ends the benchmark.
Run InChild(const std::function<bool()>& body) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) _exit(body() ? 0 : 1);  // no destructors: the parent's connection stays the parent's
  int status = 0;
  rusage usage{};
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "a measured run failed\n");
    std::exit(1);
  }
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
          static_cast<double>(usage.ru_maxrss) / 1024.0, seconds(usage.ru_utime) + seconds(usage.ru_stime)};
}

Run Best(const std::function<bool()>& body) {
  Run best;
  for (int run = 0; run < kRuns; ++run) {
    Run r = InChild(body);
    if (r.seconds < best.seconds) best = {r.seconds, std::max(best.peakMb, r.peakMb), r.cpuSeconds};
    best.peakMb = std::max(best.peakMb, r.peakMb);
  }
  return best;
}

// The mariadb tools' connection options for the test server.
std::string ToolOptions() {
  return "--no-defaults --protocol=TCP --host=" + Env("QUELLAR_TEST_HOST") + " --port=" + Env("QUELLAR_TEST_PORT") +
         " --user=" + Env("QUELLAR_TEST_USER");
}

bool Shell(const std::string& command) {
  setenv("MYSQL_PWD", Env("QUELLAR_TEST_PSW").c_str(), 1);
  return std::system(command.c_str()) == 0;
}

std::string Checksum(const BenchDatabase& db) {
  const Value res = db.store("CHECKSUM TABLE b");
  const Value row = MYSQLFETCHROW(res);
  MYSQLFREERESULT(res);
  return row.at(2).text();
}

void Measure(long rows, const std::filesystem::path& dir) {
  BenchDatabase db("backup");
  db.exec("CREATE TABLE b (id INT PRIMARY KEY, name VARCHAR(40))");
  db.exec("INSERT INTO b SELECT seq, CONCAT('customer number ', seq) FROM seq_1_to_" + std::to_string(rows));
  const std::string sum = Checksum(db);
  const std::string ours = (dir / "backup.sql").string(), theirs = (dir / "mariadb-dump.sql").string();

  // Each in a server object of the child's own, with every error record
  // ending the run.
  const Run connected = Best([&] { return WithServer(db.name(), [](TQuellarSrv&) { return 0; }) == 0; });
  const Run backup = Best([&] {
    return WithServer(db.name(), [&](TQuellarSrv& srv) {
             return srv.Backup(Value::NewArray({Value("b")}), Value(ours), Value(true), Value(true)) ? 1 : 0;
           }) == 0;
  });
  const Run dump = Best(
      [&] { return Shell("mariadb-dump " + ToolOptions() + " --single-transaction " + db.name() + " b > " + theirs); });
  Run restore, replay;
  for (int run = 0; run < kRuns; ++run) {
    db.exec("DROP TABLE b");
    Run r = InChild(
        [&] { return WithServer(db.name(), [&](TQuellarSrv& srv) { return srv.Restore(Value(ours)) ? 0 : 1; }) == 0; });
    if (r.seconds < restore.seconds) restore.cpuSeconds = r.cpuSeconds;
    restore = {std::min(restore.seconds, r.seconds), std::max(restore.peakMb, r.peakMb), restore.cpuSeconds};
    if (Checksum(db) != sum) {
      std::fprintf(stderr, "the restored table differs from the original\n");
      std::exit(1);
    }
    db.exec("DROP TABLE b");
    r = InChild([&] { return Shell("mariadb " + ToolOptions() + " " + db.name() + " < " + theirs); });
    replay.seconds = std::min(replay.seconds, r.seconds);
    if (Checksum(db) != sum) {
      std::fprintf(stderr, "the replayed table differs from the original\n");
      std::exit(1);
    }
  }
  const double mb = 1e6;
  std::printf("%9ld  %8.2f %7.2f %8.2f %6.2f  %8.2f %7.2f %8.2f %6.2f  %7.1f %7.1f  %6.0f %6.0f\n", rows,
              backup.seconds, backup.cpuSeconds, dump.seconds, backup.seconds / dump.seconds, restore.seconds,
              restore.cpuSeconds, replay.seconds, restore.seconds / replay.seconds, backup.peakMb - connected.peakMb,
              restore.peakMb - connected.peakMb, static_cast<double>(std::filesystem::file_size(ours)) / mb,
              static_cast<double>(std::filesystem::file_size(theirs)) / mb);
  std::fflush(stdout);
}

int Main(const std::vector<long>& rowCounts) {
  {
    // A buffer pool that holds the largest table, so that the figures grow
    // with the rows rather than with the server's reads from the disk, for
    // both tools alike (the server's default of 128 MB holds about 2,500,000
    // of these rows).
    BenchDatabase server("backup");
    server.exec("SET GLOBAL innodb_buffer_pool_size = 1073741824");
  }
  std::string pattern = (std::filesystem::temp_directory_path() / "quellar-bench-backup.XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return 1;
  const std::filesystem::path dir = pattern;
  std::printf(
      "backup and restore of (INT PRIMARY KEY, VARCHAR(40)), default page size, 1 GB buffer pool;\n"
      "seconds, best of %d\n"
      "(cpu: of the library's own process); peak memory in MB over a process that only connects; dump\n"
      "sizes in MB\n",
      kRuns);
  std::printf("%9s  %8s %7s %8s %6s  %8s %7s %8s %6s  %7s %7s  %6s %6s\n", "rows", "backup", "cpu", "m-dump", "ratio",
              "restore", "cpu", "replay", "ratio", "bk mem", "rs mem", "ours", "theirs");
  for (long rows : rowCounts) Measure(rows, dir);
  std::filesystem::remove_all(dir);
  return 0;
}

}  // namespace
}  // namespace quellar::bench

int main(int argc, char** argv) {
  std::vector<long> rowCounts;
  for (int i = 1; i < argc; ++i) rowCounts.push_back(std::max(1L, std::atol(argv[i])));
  if (rowCounts.empty()) rowCounts = {100000, 1000000, 3000000};
  return quellar::bench::Main(rowCounts);
}

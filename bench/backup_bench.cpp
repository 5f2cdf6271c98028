// Backs up and restores a table of two columns (1,000,000 rows unless the
// first argument says otherwise) at each page size given after it (500 and
// 50,000 by default), and prints beside each figure what it is measured
// against: the time the server alone takes to answer the same statements
// (the count and the page statements), and mariadb-dump with the replay of
// its dump by the mariadb client over the same table.
//
// The server's times vary from run to run far more than the backup's own
// work costs, so the own work is also measured directly: the processor time
// this process spends on the backup beyond what it spends receiving and
// storing the same answers without it.
#include <stdlib.h>  // mkdtemp
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "client/client.h"
#include "core/error.h"
#include "server/server.h"

namespace quellar::bench {
namespace {

constexpr int kRuns = 3;  // best of, for the page sizes whose runs are short

struct Timing {
  double wall = 1e300;  ///< seconds elapsed
  double cpu = 1e300;   ///< processor seconds of this process
  void keepBest(const Timing& t) {
    wall = std::min(wall, t.wall);
    cpu = std::min(cpu, t.cpu);
  }
};

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

Timing Measure(const std::function<void()>& body) {
  const double cpu = CpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  body();
  return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), CpuSeconds() - cpu};
}

// The mariadb tools' connection options for the test server.
std::string ToolOptions() {
  return "--no-defaults --protocol=TCP --host=" + Env("QUELLAR_TEST_HOST") + " --port=" + Env("QUELLAR_TEST_PORT") +
         " --user=" + Env("QUELLAR_TEST_USER");
}

void Shell(const std::string& command) {
  setenv("MYSQL_PWD", Env("QUELLAR_TEST_PSW").c_str(), 1);
  if (std::system(command.c_str()) != 0) {
    std::fprintf(stderr, "failed: %s\n", command.c_str());
    std::exit(1);
  }
}

// The statements whose answers a backup of the table needs, the count and
// the page statements, each answered and its result stored on the client
// side as a query object loads it, inside a consistent snapshot as the
// backup reads them.
Timing ServerAlone(const BenchDatabase& db, long rows, long pageSize) {
  db.exec("START TRANSACTION WITH CONSISTENT SNAPSHOT");
  Timing t = Measure([&] {
    MYSQLFREERESULT(db.store("SELECT COUNT(*) FROM `b`"));
    for (long offset = 0; offset <= rows; offset += pageSize)
      MYSQLFREERESULT(db.store("SELECT * FROM `b` LIMIT " + std::to_string(offset) + ", " + std::to_string(pageSize)));
  });
  db.exec("COMMIT");
  return t;
}

std::string Checksum(const BenchDatabase& db) {
  const Value res = db.store("CHECKSUM TABLE b");
  const Value row = MYSQLFETCHROW(res);
  MYSQLFREERESULT(res);
  return row.at(2).text();
}

int Run(long rows, const std::vector<long>& pageSizes) {
  BenchDatabase db("backup");
  db.exec("CREATE TABLE b (id INT PRIMARY KEY, name VARCHAR(40))");
  db.exec("INSERT INTO b SELECT seq, CONCAT('customer number ', seq) FROM seq_1_to_" + std::to_string(rows));
  const std::string sum = Checksum(db);
  std::string pattern = (std::filesystem::temp_directory_path() / "quellar-bench-backup.XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return 1;
  const std::filesystem::path dir = pattern;

  GuardedRegion guard;  // any error record of the library ends the run
  try {
    auto srv = ConnectServer(db.name());
    std::printf("backup of %ld rows of (INT, VARCHAR(40)); best of %d runs from 10,000 rows a page on, else one\n",
                rows, kRuns);
    std::printf("(the server alone: the best of one pass more than the backup's runs)\n");
    std::printf("%10s %10s %15s %12s %12s %11s\n", "page size", "backup s", "server alone s", "difference", "own cpu s",
                "own share");
    ServerAlone(db, rows, 50000);  // warms the server's buffers up
    std::string dump;
    for (long pageSize : pageSizes) {
      dump = (dir / ("dump-" + std::to_string(pageSize) + ".sql")).string();
      const int runs = pageSize >= 10000 ? kRuns : 1;
      Timing backup, server;
      for (int run = 0; run < runs; ++run) {
        server.keepBest(ServerAlone(db, rows, pageSize));
        backup.keepBest(Measure([&] {
          srv->Backup(Value::NewArray({Value("b")}), Value(dump), Value(true), Value(true), Value(pageSize));
        }));
      }
      server.keepBest(ServerAlone(db, rows, pageSize));
      const double own = backup.cpu - server.cpu;
      std::printf("%10ld %10.2f %15.2f %12.2f %12.2f %10.1f%%\n", pageSize, backup.wall, server.wall,
                  backup.wall - server.wall, own, 100 * own / backup.wall);
    }

    const std::string theirs = (dir / "mariadb-dump.sql").string();
    const Timing mariadbDump =
        Measure([&] { Shell("mariadb-dump " + ToolOptions() + " " + db.name() + " b > " + theirs); });
    Timing restore, replay;
    for (int run = 0; run < kRuns; ++run) {
      db.exec("DROP TABLE b");
      restore.keepBest(Measure([&] { srv->Restore(Value(dump)); }));
      if (Checksum(db) != sum) {
        std::fprintf(stderr, "the restored table differs from the original\n");
        return 1;
      }
      db.exec("DROP TABLE b");
      replay.keepBest(Measure([&] { Shell("mariadb " + ToolOptions() + " " + db.name() + " < " + theirs); }));
      if (Checksum(db) != sum) {
        std::fprintf(stderr, "the replayed table differs from the original\n");
        return 1;
      }
    }
    std::printf("mariadb-dump: %.2f s\n", mariadbDump.wall);
    std::printf("restore of the backup's dump (%.1f MB), best of %d: %.2f s\n",
                static_cast<double>(std::filesystem::file_size(dump)) / 1e6, kRuns, restore.wall);
    std::printf("the mariadb client replaying mariadb-dump's dump (%.1f MB), best of %d: %.2f s\n",
                static_cast<double>(std::filesystem::file_size(theirs)) / 1e6, kRuns, replay.wall);
    std::printf("restore / replay: %.2f\n", restore.wall / replay.wall);
    srv->End();
  } catch (const ErrorException& e) {
    std::fprintf(stderr, "%s\n", ErrorMessageText(e.record()).c_str());
    return 1;
  }
  std::filesystem::remove_all(dir);
  return 0;
}

}  // namespace
}  // namespace quellar::bench

int main(int argc, char** argv) {
  long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
  std::vector<long> pageSizes;
  for (int i = 2; i < argc; ++i) pageSizes.push_back(std::atol(argv[i]));
  if (pageSizes.empty()) pageSizes = {500, 50000};
  return quellar::bench::Run(rows < 1 ? 1 : rows, pageSizes);
}

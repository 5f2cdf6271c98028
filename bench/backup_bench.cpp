// Backs up and restores a table of two columns at each row count given
// (1,000,000 and 3,000,000 unless the arguments say otherwise), side by side
// with mariadb-dump --single-transaction of the same table and the mariadb
// client replaying mariadb-dump's file: Backup of the table with its primary
// key and of the same rows in a table without a key, and Restore of the
// keyed table's dump. Each run is a process of its own, timed from its start
// to its end (connecting included, as for the tools), with its peak resident
// memory (the figure /usr/bin/time reports as its maximum resident set);
// the ways take turns and each figure is the median of the runs.
//
//   quellar-bench-backup [--runs N] [--cores LIST] [rows ...]
//   (scripts/bench.sh backup 1000000 3000000 10000000 adds the 10,000,000-row
//   line: two tables of 10,000,000 rows on the server and dumps of about
//   360 MB each, all removed at the end)
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/side_by_side.h"
#include "quellar/client/client.h"
#include "quellar/server/server.h"

namespace quellar::bench {
namespace {

namespace fs = std::filesystem;

// The mariadb tools' connection options for the test server; the password
// goes through MYSQL_PWD, set once for every child.
std::vector<std::string> ToolOptions() {
  return {"--no-defaults", "--protocol=TCP", "--host=" + Env("QUELLAR_TEST_HOST"), "--port=" + Env("QUELLAR_TEST_PORT"),
          "--user=" + Env("QUELLAR_TEST_USER")};
}

std::string Checksum(const BenchDatabase& db, const std::string& table) {
  const Value res = db.store("CHECKSUM TABLE " + table);
  const Value row = MYSQLFETCHROW(res);
  MYSQLFREERESULT(res);
  return row.at(2).text();
}

// The parts a run of this program does in its own process: they print
// their seconds, from the process's start to the end of the operation.
const auto kStart = std::chrono::steady_clock::now();

int Child(const std::vector<std::string>& args) {
  const std::string& what = args[0];
  const std::string& database = args[1];
  int status = 1;
  if (what == "backup") {
    status = WithServer(database, [&](TQuellarSrv& srv) {
      return srv.Backup(Value::NewArray({Value(args[2])}), Value(args[3]), Value(true), Value(true)) ? 1 : 0;
    });
  } else if (what == "restore") {
    status = WithServer(database, [&](TQuellarSrv& srv) { return srv.Restore(Value(args[2])) ? 0 : 1; });
  } else if (what == "connect") {
    status = WithServer(database, [](TQuellarSrv&) { return 0; });
  }
  std::printf("%.6f\n", std::chrono::duration<double>(std::chrono::steady_clock::now() - kStart).count());
  return status;
}

void Measure(long rows, const Options& options, SideBySide& backups, SideBySide& restores) {
  BenchDatabase db("backup");
  db.exec("CREATE TABLE b (id INT PRIMARY KEY, name VARCHAR(40))");
  db.exec("INSERT INTO b SELECT seq, CONCAT('customer number ', seq) FROM seq_1_to_" + std::to_string(rows));
  db.exec("CREATE TABLE h (id INT, name VARCHAR(40))");
  db.exec("INSERT INTO h SELECT * FROM b");
  const std::string sum = Checksum(db, "b");

  std::string pattern = (fs::temp_directory_path() / "quellar-bench-backup.XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) Fail("mkdtemp");
  const fs::path dir = pattern;
  const std::string keyed = (dir / "keyed.sql").string(), keyless = (dir / "keyless.sql").string();
  const std::string theirs = (dir / "output.txt").string();  // mariadb-dump's standard output

  std::vector<std::string> dump = {"mariadb-dump"};
  for (const std::string& option : ToolOptions()) dump.push_back(option);
  dump.insert(dump.end(), {"--single-transaction", db.name(), "b"});
  backups.measure(rows, options.runs,
                  {[&] { return RunProgram(dump, dir.string(), options.cores, false); },
                   [&] {
                     return RunSelf({"backup", db.name(), "b", keyed}, "Backup", options.cores);
                   },
                   [&] {
                     return RunSelf({"backup", db.name(), "h", keyless}, "Backup", options.cores);
                   },
                   [&] {
                     return RunSelf({"connect", db.name()}, "connecting", options.cores);
                   }});

  // Both dumps drop and create the table they hold: each restore starts anew.
  std::string replay = "exec mariadb";
  for (const std::string& option : ToolOptions()) replay += " " + option;
  replay += " " + db.name() + " < " + theirs;
  const fs::path replayDir = dir / "replay";
  fs::create_directory(replayDir);
  restores.measure(rows, options.runs,
                   {[&] {
                      return RunProgram({"sh", "-c", replay}, replayDir.string(), options.cores, false);
                    },
                    [&] {
                      return RunSelf({"restore", db.name(), keyed}, "Restore", options.cores);
                    }});
  if (Checksum(db, "b") != sum) Fail("the restored table differs from the original");
  std::printf("%ld rows: dump sizes %.0f MB (Backup, key), %.0f MB (Backup, no key), %.0f MB (mariadb-dump)\n", rows,
              static_cast<double>(fs::file_size(keyed)) / 1e6, static_cast<double>(fs::file_size(keyless)) / 1e6,
              static_cast<double>(fs::file_size(theirs)) / 1e6);
  std::fflush(stdout);
  fs::remove_all(dir);
}

int Main(int argc, char** argv) {
  if (argc > 1 &&
      (std::string(argv[1]) == "backup" || std::string(argv[1]) == "restore" || std::string(argv[1]) == "connect"))
    return Child(std::vector<std::string>(argv + 1, argv + argc));
  const Options options = ParseOptions(argc, argv, {1000000, 3000000});
  setenv("MYSQL_PWD", Env("QUELLAR_TEST_PSW").c_str(), 1);
  {
    // A buffer pool that holds both tables of the largest size, so that the
    // figures grow with the rows rather than with the server's reads from
    // the disk, for both tools alike (the server's default of 128 MB holds
    // about 2,500,000 of these rows).
    BenchDatabase server("backup");
    server.exec("SET GLOBAL innodb_buffer_pool_size = 3221225472");
  }
  SideBySide backups("backup", "Backup of (INT PRIMARY KEY, VARCHAR(40)) and of the same rows without a key",
                     {"mariadb-dump", "Backup, key", "Backup, no key", "connect only"});
  SideBySide restores(
      "restore",
      "Restore of the dump of the table with a key, against the mariadb client replaying the mariadb-dump file",
      {"mariadb replay", "Restore"});
  for (long rows : options.rows) Measure(rows, options, backups, restores);
  const std::string note = "Medians of " + std::to_string(options.runs) +
                           " interleaved runs, each a process of its own; peak RSS is the process's maximum "
                           "resident set (as /usr/bin/time reports it).";
  backups.report(note);
  restores.report(note);
  return 0;
}

}  // namespace
}  // namespace quellar::bench

int main(int argc, char** argv) { return quellar::bench::Main(argc, argv); }

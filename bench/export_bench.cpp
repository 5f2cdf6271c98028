// The exporter against the client library it stands on: the clientes table
// of n rows read three ways, each in a process of its own so that each has
// its own peak resident memory:
//   (a) the bare client library: mysql_store_result and a mysql_fetch_row
//       loop touching every cell, through the same loaded library;
//   (b) the library's export of "SELECT * FROM clientes" to a DBF through
//       TQuellarExport, with the three callbacks set;
//   (c) the quellar-export program writing client.dbf, its console a
//       pseudo-terminal.
// Each part is timed from the statement to the closed table ((c): from the
// program's start to its end, connection included), best of several runs
// taken in turn; at n and n/10 rows, to show how the time grows. The tables
// (b) and (c) wrote are compared byte for byte.
//
//   quellar-bench-export [rows] [runs]     default 1000000 rows, 5 runs
#include <fcntl.h>
#include <mysql.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "client/client.h"
#include "client/detail/handles.h"
#include "core/error.h"
#include "export/export.h"
#include "query/query.h"
#include "server/server.h"
#include "table/work_areas.h"

namespace quellar::bench {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr long kDefaultRows = 1000000;
constexpr int kDefaultRuns = 5;
constexpr const char* kStatement = "SELECT * FROM clientes";

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The table of the issue: texts of several lengths (some with accented
// letters), dates, decimals, a flag, an integer and a memo that is NULL in
// two rows of three.
void Generate(const BenchDatabase& db, long rows) {
  db.exec(
      "CREATE TABLE clientes (id INT PRIMARY KEY, name VARCHAR(60), city VARCHAR(40), birth DATE, "
      "balance DECIMAL(12,2), active TINYINT, visits INT, notes TEXT)");
  db.exec(
      "INSERT INTO clientes SELECT seq, "
      "CONCAT(ELT(1 + seq % 8, 'Ana', 'Bruno', 'Carmen', 'Diego', 'Elena', 'João', 'Zoë', 'Hugo'), ' ', "
      "ELT(1 + seq % 7, 'Silva', 'García', 'Müller', 'Rossi', 'Dubois', 'Costa', 'Novak'), ' ', seq), "
      "ELT(1 + seq % 6, 'Lisboa', 'Porto', 'Madrid', 'Sevilla', 'Valencia', 'Braga'), "
      "DATE '1940-01-01' + INTERVAL (seq * 7 % 25000) DAY, "
      "ROUND((seq * 7919 % 2000000) / 100 - 5000, 2), seq % 2, seq * 37 % 100000, "
      "IF(seq % 3 = 0, CONCAT('Client ', seq, ' asked to be called in the morning.'), NULL) "
      "FROM seq_1_to_" +
      std::to_string(rows));
}

// ---- the parts run in child processes; each prints its seconds ----

// (a): the statement, the stored result, every cell's length and first byte.
int BarePart(const std::string& database) {
  const Value h = MYSQLCONNECT(Value(Env("QUELLAR_TEST_HOST")), Value(Env("QUELLAR_TEST_USER")),
                               Value(Env("QUELLAR_TEST_PSW")), Value(std::atoi(Env("QUELLAR_TEST_PORT").c_str())),
                               Value(), Value(database));
  const client_detail::Connection* c = client_detail::FindLiveConnection(h);
  if (c == nullptr || MYSQLGETERRNO(h).asInt() != 0) return 1;
  const client_detail::Driver& d = *c->driver;
  MYSQL* mysql = c->mysql.get();
  const std::string sql = kStatement;
  const auto start = Clock::now();
  if (d.mysql_real_query(mysql, sql.data(), sql.size()) != 0) return 1;
  MYSQL_RES* res = d.mysql_store_result(mysql);
  if (res == nullptr) return 1;
  const unsigned columns = d.mysql_num_fields(res);
  size_t total = 0;
  while (MYSQL_ROW row = d.mysql_fetch_row(res)) {
    const unsigned long* lengths = d.mysql_fetch_lengths(res);
    for (unsigned i = 0; i < columns; ++i) {
      if (row[i] != nullptr) total += lengths[i] + static_cast<unsigned char>(row[i][0]);
    }
  }
  d.mysql_free_result(res);
  const double seconds = Since(start);
  sink = total;
  std::printf("%.6f\n", seconds);
  MYSQLCLOSE(h);
  return 0;
}

// (b): the query object, its export with the three callbacks, the closed table.
int LibraryPart(const std::string& database, const std::string& dir) {
  GuardedRegion guard;  // any error record of the library ends the part
  try {
    auto srv = ConnectServer(database);
    if (::chdir(dir.c_str()) != 0) return 1;
    const auto start = Clock::now();
    auto query = srv->Query(kStatement);
    auto exporter = query->Export(Value(kExportDbf), Value("client.dbf"));
    const auto calls = std::make_shared<long long>(0);
    exporter->bOnStart = Value::NewCallback([calls](Args&) {
      ++*calls;
      return Value();
    });
    exporter->bOnRow = Value::NewCallback([calls](Args& args) {
      *calls += Arg(args, 1).asInt();
      return Value();
    });
    exporter->bOnEnd = Value::NewCallback([calls](Args&) {
      ++*calls;
      return Value();
    });
    exporter->Start();
    table::CloseAllTables();
    query->End();
    const double seconds = Since(start);
    sink = static_cast<size_t>(*calls);
    std::printf("%.6f\n", seconds);
    srv->End();
  } catch (const ErrorException& e) {
    std::fprintf(stderr, "%s\n", ErrorMessageText(e.record()).c_str());
    return 1;
  }
  return 0;
}

// ---- the driver ----

struct Run {
  double seconds = 0;
  double cpuSeconds = 0;  // the process's own, user and system
  long peakKb = 0;
};

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "export bench: %s\n", what.c_str());
  std::exit(1);
}

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

// Waits for the child and takes its peak memory and processor time.
void Wait(pid_t child, const std::string& what, Run& run) {
  int status = 0;
  rusage usage{};
  while (::wait4(child, &status, 0, &usage) < 0) {
    if (errno != EINTR) Fail("wait for " + what);
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) Fail(what + " failed");
  run.peakKb = usage.ru_maxrss;
  run.cpuSeconds = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
}

// This program again, running one part; the part prints its own time.
Run RunPart(const std::vector<std::string>& args, const std::string& what) {
  int out[2];
  if (::pipe(out) != 0) Fail("pipe");
  const pid_t child = ::fork();
  if (child < 0) Fail("fork");
  if (child == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::close(out[0]);
    ::close(out[1]);
    std::vector<char*> argv{const_cast<char*>("quellar-bench-export")};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ::execv("/proc/self/exe", argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  std::string text;
  char buffer[256];
  for (ssize_t got; (got = ::read(out[0], buffer, sizeof buffer)) != 0;) {
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) break;
    text.append(buffer, static_cast<size_t>(got));
  }
  ::close(out[0]);
  Run run;
  Wait(child, what, run);
  run.seconds = std::atof(text.c_str());
  return run;
}

// (c): the program in `dir`, on a pseudo-terminal whose output is read as it
// comes (the program would block on a full terminal otherwise) and dropped.
// Standard input is no terminal, so an error report would end the program
// at once instead of waiting for a key; its error output goes to a file.
Run RunProgram(const std::string& dir) {
  winsize window{};
  window.ws_row = 24;
  window.ws_col = 80;
  int master = -1;
  const auto start = Clock::now();
  const pid_t child = ::forkpty(&master, nullptr, nullptr, &window);
  if (child < 0) Fail("forkpty");
  if (child == 0) {
    const int in = ::open("/dev/null", O_RDONLY);
    const int errors = ::open((dir + "/errors.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || errors < 0 || ::dup2(in, STDIN_FILENO) < 0 || ::dup2(errors, STDERR_FILENO) < 0 ||
        ::chdir(dir.c_str()) != 0)
      ::_exit(126);
    char* argv[] = {const_cast<char*>(QUELLAR_EXPORT_PROGRAM), nullptr};
    ::execv(QUELLAR_EXPORT_PROGRAM, argv);
    ::_exit(127);
  }
  size_t received = 0;
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(master, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;  // EIO once the program's side is closed
    received += static_cast<size_t>(got);
  }
  Run run;
  Wait(child, "quellar-export (see " + dir + "/errors.txt)", run);
  run.seconds = Since(start);
  ::close(master);
  sink = received;
  return run;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Byte for byte but for the first `datedFrom`..`datedTo` bytes: a table's
// header holds the day it was written, which changes when a run passes
// midnight.
bool SameFiles(const fs::path& a, const fs::path& b, size_t datedFrom = 0, size_t datedTo = 0) {
  std::error_code ignored;
  if (fs::exists(a, ignored) != fs::exists(b, ignored)) return false;
  if (!fs::exists(a, ignored)) return true;
  if (fs::file_size(a) != fs::file_size(b)) return false;
  std::string first = ReadFile(a), second = ReadFile(b);
  for (size_t i = datedFrom; i < datedTo && i < first.size(); ++i) first[i] = second[i];
  return first == second;
}

void WriteSettings(const fs::path& dir, const std::string& database) {
  std::ofstream ini(dir / "connect.ini");
  ini << "[mysql]\nhost=" << Env("QUELLAR_TEST_HOST") << "\nuser=" << Env("QUELLAR_TEST_USER")
      << "\npsw=" << Env("QUELLAR_TEST_PSW") << "\nport=" << Env("QUELLAR_TEST_PORT") << "\ndbname=" << database
      << "\nflags=0\n";
}

struct Figures {
  long rows = 0;
  Run part[3];  // (a), (b), (c): best times, highest peak
  bool sameTables = false;
};

Figures Measure(const BenchDatabase& db, long rows, int runs, const fs::path& work) {
  const fs::path libraryDir = work / "library";
  const fs::path programDir = work / "program";
  fs::create_directories(libraryDir);
  fs::create_directories(programDir);
  WriteSettings(programDir, db.name());
  Figures f;
  f.rows = rows;
  for (Run& part : f.part) part.seconds = part.cpuSeconds = 1e300;
  auto keep = [](Run& best, const Run& run) {
    best.seconds = std::min(best.seconds, run.seconds);
    best.cpuSeconds = std::min(best.cpuSeconds, run.cpuSeconds);
    best.peakKb = std::max(best.peakKb, run.peakKb);
  };
  // The parts take turns, so that a slow moment of the machine hits all alike.
  for (int i = 0; i < runs; ++i) {
    keep(f.part[0], RunPart({"--bare", db.name()}, "the bare loop"));
    keep(f.part[1], RunPart({"--library", db.name(), libraryDir.string()}, "the library's export"));
    keep(f.part[2], RunProgram(programDir.string()));
  }
  f.sameTables = SameFiles(libraryDir / "client.dbf", programDir / "client.dbf", 1, 4) &&
                 SameFiles(libraryDir / "client.dbt", programDir / "client.dbt");
  fs::remove_all(libraryDir);
  fs::remove_all(programDir);
  return f;
}

void Print(const Figures& f) {
  static const char* const kNames[] = {"(a) bare client loop", "(b) library export", "(c) quellar-export, pty"};
  const Run& bare = f.part[0];
  std::printf("\n%ld rows\n", f.rows);
  std::printf("  %-26s %10s %9s %12s %9s %9s %12s\n", "", "ms", "ns/row", "peak RSS MB", "time/(a)", "RSS/(a)",
              "own CPU ms");
  for (int i = 0; i < 3; ++i) {
    const Run& r = f.part[i];
    std::printf("  %-26s %10.1f %9.0f %12.1f %9.2f %9.2f %12.1f\n", kNames[i], r.seconds * 1e3,
                r.seconds * 1e9 / f.rows, r.peakKb / 1024.0, r.seconds / bare.seconds,
                static_cast<double>(r.peakKb) / bare.peakKb, r.cpuSeconds * 1e3);
  }
  std::printf("  tables written by (b) and (c): %s\n", f.sameTables ? "identical" : "DIFFERENT");
}

int Main(long rows, int runs) {
  const fs::path work = fs::temp_directory_path() / ("quellar-bench-export-" + std::to_string(::getpid()));
  BenchDatabase large("export_large");
  BenchDatabase small("export_small");
  std::printf("generating clientes of %ld and %ld rows...\n", rows, rows / 10);
  Generate(large, rows);
  Generate(small, rows / 10);
  std::printf("\"%s\" to client.dbf: (a) query, store and fetch of every cell; (b) query, export and close;\n"
              "(c) the whole program run; best time and highest peak of %d runs each (own CPU: the\n"
              "process's user and system time, without the server's)\n",
              kStatement, runs);
  const Figures big = Measure(large, rows, runs, work);
  const Figures little = Measure(small, rows / 10, runs, work);
  fs::remove_all(work);
  Print(little);
  Print(big);
  std::printf("\ngrowth from %ld to %ld rows (linear is 10): (a) %.2fx  (b) %.2fx  (c) %.2fx\n", little.rows, big.rows,
              big.part[0].seconds / little.part[0].seconds, big.part[1].seconds / little.part[1].seconds,
              big.part[2].seconds / little.part[2].seconds);
  return big.sameTables && little.sameTables ? 0 : 1;
}

}  // namespace
}  // namespace quellar::bench

int main(int argc, char** argv) {
  using namespace quellar::bench;
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "--bare" && argc == 3) return BarePart(argv[2]);
  if (mode == "--library" && argc == 4) return LibraryPart(argv[2], argv[3]);
  const long rows = argc > 1 ? std::atol(argv[1]) : kDefaultRows;
  const int runs = argc > 2 ? std::atoi(argv[2]) : kDefaultRuns;
  return Main(std::max(rows, 10L), std::max(runs, 1));
}

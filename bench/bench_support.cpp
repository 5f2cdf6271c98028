/*
 * Gives the benchmarks their server settings, a database of their own, test rows and timing.
 * BenchDatabase works through the client calls on a handle and ends the process on an error, while
 * WithServer runs a body against a server object and turns a raised error into a status. Both take
 * the connection settings from Env.
 */
#include "bench/bench_support.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "quellar/client/client.h"
#include "quellar/client/raw_row.h"
#include "quellar/core/error.h"
#include "quellar/query/query.h"
#include "quellar/server/server.h"

namespace quellar::bench {

volatile size_t sink;

// A variable set to empty text passes; an unset one gives status 2, apart from the 1 of a failed
// statement.
std::string Env(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) {
    std::fprintf(stderr, "%s is not set: run the benchmarks through scripts/bench.sh\n", name);
    std::exit(2);
  }
  return value;
}

namespace {

[[noreturn]] void Fail(const Value& h, const std::string& what) {
  std::fprintf(stderr, "%s: %lld %s\n", what.c_str(), static_cast<long long>(MYSQLGETERRNO(h).asInt()),
               MYSQLERROR(h).text().c_str());
  std::exit(1);
}

}  // namespace

// The process id keeps apart the databases of benchmarks running at once. Within one process a
// second object of the same name has to wait until the first is destroyed, or CREATE DATABASE
// fails.
BenchDatabase::BenchDatabase(const std::string& name)
    : database_("quellar_bench_" + name + "_" + std::to_string(getpid())) {
  h_ = MYSQLCONNECT(Value(Env("QUELLAR_TEST_HOST")), Value(Env("QUELLAR_TEST_USER")), Value(Env("QUELLAR_TEST_PSW")),
                    Value(std::atoi(Env("QUELLAR_TEST_PORT").c_str())));
  // The error number tells whether connecting worked; the handle itself is not tested.
  if (MYSQLGETERRNO(h_).asInt() != 0) Fail(h_, "cannot reach the test server");
  exec("CREATE DATABASE " + database_);
  if (MYSQLSELECTDB(h_, Value(database_)).asInt() != 0) Fail(h_, "USE " + database_);
}

// The drop needs the connection, so it runs before the close.
BenchDatabase::~BenchDatabase() {
  exec("DROP DATABASE IF EXISTS " + database_);
  MYSQLCLOSE(h_);
}

void BenchDatabase::exec(const std::string& sql) const {
  if (MYSQLQUERY(h_, Value(sql), Value(static_cast<int>(sql.size()))).asInt() != 0) Fail(h_, sql);
}

// A result of 0 stands for none. The caller releases what is returned with MYSQLFREERESULT.
Value BenchDatabase::store(const std::string& sql) const {
  exec(sql);
  const Value res = MYSQLSTORERESULT(h_);
  if (res.asInt() == 0) Fail(h_, "no result for " + sql);
  return res;
}

std::shared_ptr<TQuellarSrv> ConnectServer(const std::string& database) {
  return TQuellarSrv::New(Value(Env("QUELLAR_TEST_HOST")), Value(Env("QUELLAR_TEST_USER")),
                          Value(Env("QUELLAR_TEST_PSW")), Value(std::atoi(Env("QUELLAR_TEST_PORT").c_str())), Value(),
                          Value(database));
}

// Connecting happens inside the guarded region too, so an unreachable server is reported like an
// error in the body. The temporary pointer keeps the server object alive until the body returns.
int WithServer(const std::string& database, const std::function<int(TQuellarSrv&)>& body) {
  int status = 1;
  const std::optional<ErrorRecord> failed = RunGuarded([&] { status = body(*ConnectServer(database)); });
  if (!failed) return status;
  std::fprintf(stderr, "%s\n", ErrorMessageText(*failed).c_str());
  return 1;
}

std::shared_ptr<TQuellarQry> EightColumnQuery(TQuellarSrv& srv, long rows) {
  auto query = srv.Query("SELECT * FROM b WHERE id <= " + std::to_string(rows) + " ORDER BY id");
  query->GoBottom();
  return query;
}

// atol gives 0 for text that is no number, so "abc" becomes 10, just as "5" does.
std::vector<long> RowsArguments(int argc, char** argv, std::vector<long> fallback) {
  std::vector<long> rows;
  for (int i = 1; i < argc; ++i) rows.push_back(std::max(10L, std::atol(argv[i])));
  return rows.empty() ? fallback : rows;
}

// The fallback goes in as a list of one, so front() has an element even without arguments.
long RowsArgument(int argc, char** argv, long fallback) { return RowsArguments(argc, argv, {fallback}).front(); }

void FillEightColumnTable(const BenchDatabase& db, long rows) {
  db.exec(
      "CREATE TABLE b (id INT PRIMARY KEY, name VARCHAR(20), city VARCHAR(20), amount DECIMAL(12,2), born DATE, "
      "active TINYINT, score DOUBLE, note VARCHAR(40))");
  // The server makes the rows itself from MariaDB's sequence table, and the same count gives the
  // same rows. Row 7 gets 'name7', 'Lima' (7 % 5 + 1 = 3), 8.75, 1950-01-08, 1, 1 and 'row 7 of
  // the benchmark'.
  db.exec(
      "INSERT INTO b SELECT seq, CONCAT('name', seq), ELT(seq % 5 + 1, 'Rome', 'Oslo', 'Lima', 'Kyiv', 'Pune'), "
      "seq * 1.25, DATE_ADD('1950-01-01', INTERVAL seq % 20000 DAY), seq % 2, seq / 7, "
      "CONCAT('row ', seq, ' of the benchmark') FROM seq_1_to_" +
      std::to_string(rows));
}

size_t FetchEveryCell(const Value& result, long rows) {
  size_t bytes = 0;
  // Back to row 0, so that repeated timings over one result read the same rows.
  MYSQLDATASEEK(result, Value(0));
  for (long r = 0; r < rows; ++r) {
    const RawRow row = RawFetchRow(result);
    for (size_t c = 0; c < row.size(); ++c) bytes += row[c].size;
  }
  return bytes;
}

double BestOf(int runs, const std::function<void()>& body) {
  // Higher than any real timing, so the first run replaces it; with no runs it is what the caller
  // gets.
  double best = 1e300;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    body();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count());
  }
  return best;
}

}  // namespace quellar::bench

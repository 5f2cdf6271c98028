// Walks a stored result of 8 columns with the query cursor (Skip and FieldGet
// of every field) and compares its time with plain fetch loops over the same
// stored result, at a tenth of the rows and at all of them. The raw loop
// fetches each row's cells as byte views; the text loop fetches each row as
// the client's array of texts (one copy of every cell).
//   quellar-bench-query [rows]   (default 1000000; the smaller run is a tenth)
// Reads the server's address from QUELLAR_TEST_HOST, _PORT, _USER and _PSW.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "client/client.h"
#include "core/error.h"
#include "query/query.h"
#include "server/server.h"

namespace {

using quellar::Value;
using Clock = std::chrono::steady_clock;

constexpr const char* kDatabase = "quellar_bench_query";
constexpr int kRepeats = 3;

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  if (!v) {
    std::fprintf(stderr, "%s is not set: run through scripts/bench.sh\n", name);
    std::exit(2);
  }
  return v;
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The shortest of a few runs, so that a stray pause elsewhere does not count.
template <class F>
double Fastest(F run) {
  double best = 1e300;
  for (int i = 0; i < kRepeats; ++i) {
    auto start = Clock::now();
    run();
    best = std::min(best, Seconds(Clock::now() - start));
  }
  return best;
}

double RawFetch(const Value& result, long rows, size_t& checksum) {
  return Fastest([&] {
    quellar::MYSQLDATASEEK(result, Value(0));
    for (long r = 0; r < rows; ++r) {
      quellar::RawRow row = quellar::RawFetchRow(result);
      for (size_t c = 0; c < row.size(); ++c) checksum += row[c].size;
    }
  });
}

double TextFetch(const Value& result, long rows, size_t& checksum) {
  return Fastest([&] {
    quellar::MYSQLDATASEEK(result, Value(0));
    for (long r = 0; r < rows; ++r) {
      Value row = quellar::MYSQLFETCHROW(result);
      for (const Value& cell : row.array()->items) checksum += cell.size();
    }
  });
}

double CursorWalk(quellar::TQuellarQry& q, size_t& checksum) {
  std::vector<Value> fields;
  for (int i = 1; i <= q.FCount(); ++i) fields.emplace_back(i);
  return Fastest([&] {
    q.GoTop();
    while (!q.Eof()) {
      for (const Value& f : fields) checksum += q.FieldGet(f).size();
      q.Skip();
    }
  });
}

}  // namespace

int main(int argc, char** argv) {
  long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
  if (rows < 10) rows = 10;
  quellar::GuardedRegion guard;  // any error record ends the run
  try {
    auto srv = quellar::TQuellarSrv::New(Value(Env("QUELLAR_TEST_HOST")), Value(Env("QUELLAR_TEST_USER")),
                                         Value(Env("QUELLAR_TEST_PSW")), Value(std::atoi(Env("QUELLAR_TEST_PORT").c_str())));
    srv->SqlQuery(std::string("DROP DATABASE IF EXISTS ") + kDatabase);
    srv->SqlQuery(std::string("CREATE DATABASE ") + kDatabase);
    srv->SelectDB(Value(kDatabase));
    srv->SqlQuery(
        "CREATE TABLE b (id INT PRIMARY KEY, name VARCHAR(20), city VARCHAR(20), amount DECIMAL(12,2), born DATE, "
        "active TINYINT, score DOUBLE, note VARCHAR(40))");
    auto started = Clock::now();
    srv->SqlQuery("INSERT INTO b SELECT seq, CONCAT('name', seq), ELT(seq % 5 + 1, 'Rome', 'Oslo', 'Lima', 'Kyiv', "
                  "'Pune'), seq * 1.25, DATE_ADD('1950-01-01', INTERVAL seq % 20000 DAY), seq % 2, seq / 7, "
                  "CONCAT('row ', seq, ' of the benchmark') FROM seq_1_to_" +
                  std::to_string(rows));
    std::printf("generated %ld rows of 8 columns in %.1f s\n", rows, Seconds(Clock::now() - started));

    double cursorTimes[2] = {0, 0};
    long counts[2] = {rows / 10, rows};
    size_t checksum = 0;
    for (int i = 0; i < 2; ++i) {
      auto q = srv->Query("SELECT * FROM b WHERE id <= " + std::to_string(counts[i]) + " ORDER BY id");
      q->GoBottom();  // the first seek beyond row 0 indexes the stored rows once
      double raw = RawFetch(q->hResult, counts[i], checksum);
      double text = TextFetch(q->hResult, counts[i], checksum);
      double cursor = CursorWalk(*q, checksum);
      cursorTimes[i] = cursor;
      std::printf("%8ld rows: raw fetch %7.1f ms, text fetch %7.1f ms, cursor walk %7.1f ms; "
                  "ratio to raw %.2f, to text %.2f\n",
                  counts[i], raw * 1e3, text * 1e3, cursor * 1e3, cursor / raw, cursor / text);
      q->End();
    }
    std::printf("growth from %ld to %ld rows: %.2f times (linear: 10)\n", counts[0], counts[1],
                cursorTimes[1] / cursorTimes[0]);
    std::printf("(checksum %zu)\n", checksum);
    srv->SqlQuery(std::string("DROP DATABASE ") + kDatabase);
    srv->End();
  } catch (const quellar::ErrorException& e) {
    std::fprintf(stderr, "%s\n", quellar::ErrorMessageText(e.record()).c_str());
    return 1;
  }
  return 0;
}

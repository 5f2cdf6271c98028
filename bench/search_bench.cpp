// Searching a sorted stored result of 1,000,000 rows: one Find that scans
// every row (a name that is in none) against 1,000 Seek calls and 1,000
// Locate calls that halve it, each for a name that is there. The halvings
// must take less time in all than the one scan.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "quellar/query/query.h"
#include "quellar/server/server.h"

namespace quellar::bench {
namespace {

constexpr long kRows = 1000000;
constexpr int kSeeks = 1000;
constexpr int kRuns = 3;

std::string NameOf(long row) {
  char name[16];
  std::snprintf(name, sizeof name, "n%07ld", row);
  return name;
}

int Run() {
  BenchDatabase db("search");
  std::printf("generating %ld rows...\n", kRows);
  db.exec("CREATE TABLE s (id INT PRIMARY KEY, name CHAR(8) NOT NULL)");
  db.exec("INSERT INTO s SELECT seq, CONCAT('n', LPAD(seq, 7, '0')) FROM seq_1_to_" + std::to_string(kRows));

  return WithServer(db.name(), [&](TQuellarSrv& srv) {
    auto q = srv.Query("SELECT id, name FROM s ORDER BY name");
    q->GoBottom();  // the first seek past row 0 indexes the stored rows once

    // The sought rows, spread over the result by a fixed sequence.
    std::vector<long> rows;
    for (long i = 0, r = 1; i < kSeeks; ++i) rows.push_back(r = (r * 7919 + 104729) % kRows + 1);

    long found = -1;
    const double find =
        BestOf(kRuns, [&] { found = q->Find(Value::NewArray({Value("zzz")}), Value::NewArray({Value("name")})); });
    long wrong = found == 0 ? 0 : 1;
    const double seek = BestOf(kRuns, [&] {
      for (long row : rows)
        if (q->Seek(Value(NameOf(row)), Value("name")) != row) ++wrong;
    });
    const double locate = BestOf(kRuns, [&] {
      for (long row : rows)
        if (q->Locate(Value::NewArray({Value(NameOf(row))}), Value::NewArray({Value(2)})) != row) ++wrong;
    });
    q->End();
    srv.End();

    std::printf("sorted result of %ld rows (best of %d):\n", kRows, kRuns);
    std::printf("  %-34s %9.2f ms\n", "1 Find, scanning every row", find * 1e3);
    std::printf("  %-34s %9.2f ms  (%6.2f us each)\n", "1,000 Seek calls", seek * 1e3, seek * 1e6 / kSeeks);
    std::printf("  %-34s %9.2f ms  (%6.2f us each)\n", "1,000 Locate calls", locate * 1e3, locate * 1e6 / kSeeks);
    std::printf("  %-34s %9.2f\n", "Find / 1,000 Seek calls", find / seek);
    if (wrong != 0) {
      std::printf("FAILED: %ld searches gave a wrong row\n", wrong);
      return 1;
    }
    if (seek >= find) {
      std::printf("FAILED: 1,000 Seek calls took longer than one Find scan\n");
      return 1;
    }
    std::printf("ok: 1,000 Seek calls take less time than one Find scan\n");
    return 0;
  });
}

}  // namespace
}  // namespace quellar::bench

int main() { return quellar::bench::Run(); }

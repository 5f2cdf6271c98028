// Walks a stored result of 8 columns with the query cursor (Skip, and
// FieldGet of every field) and compares its time with plain fetch loops over
// the same stored result, at 100,000, 1,000,000 and 10,000,000 rows (or the
// counts given as arguments), to show that the cost per row stays the same. The raw loop fetches each row's cells as
// byte views (RawFetchRow); the text loop fetches each row as the client's array of texts (MYSQLFETCHROW, one copy of
// every cell).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "quellar/client/client.h"
#include "quellar/query/query.h"
#include "quellar/server/server.h"

namespace quellar::bench {
namespace {

struct Figures {
  long rows;
  double raw, text, cursor;
};

Figures Measure(TQuellarSrv& srv, long rows) {
  auto q = EightColumnQuery(srv, rows);
  const Value result = q->hResult;
  Figures f{rows, 0, 0, 0};
  f.raw = BestOf(kEightColumnRuns, [&] { sink = FetchEveryCell(result, rows); });
  f.text = BestOf(kEightColumnRuns, [&] {
    size_t bytes = 0;
    MYSQLDATASEEK(result, Value(0));
    for (long r = 0; r < rows; ++r) {
      const Value row = MYSQLFETCHROW(result);
      for (const Value& cell : row.array()->items) bytes += cell.size();
    }
    sink = bytes;
  });
  std::vector<Value> fields;
  for (int i = 1; i <= q->FCount(); ++i) fields.emplace_back(i);
  f.cursor = BestOf(kEightColumnRuns, [&] {
    size_t bytes = 0;
    q->GoTop();
    while (!q->Eof()) {
      for (const Value& field : fields) bytes += q->FieldGet(field).size();
      q->Skip();
    }
    sink = bytes;
  });
  q->End();
  return f;
}

int Run(std::vector<long> sizes) {
  std::sort(sizes.begin(), sizes.end());
  BenchDatabase db("query");
  FillEightColumnTable(db, sizes.back());

  return WithServer(db.name(), [&](TQuellarSrv& srv) {
    std::printf("query cursor over %s:\n", kEightColumns);
    std::printf("%9s %12s %12s %13s %13s %13s %12s\n", "rows", "raw ms", "text ms", "cursor ms", "cursor/raw",
                "cursor/text", "cursor ns/row");
    // The large result first: the server's own work after the load (InnoDB
    // flushing) competes for the processor during the first measurement.
    std::vector<Figures> figures;
    for (auto rows = sizes.rbegin(); rows != sizes.rend(); ++rows) figures.insert(figures.begin(), Measure(srv, *rows));
    for (const Figures& f : figures)
      std::printf("%9ld %12.1f %12.1f %13.1f %13.2f %13.2f %12.0f\n", f.rows, f.raw * 1e3, f.text * 1e3, f.cursor * 1e3,
                  f.cursor / f.raw, f.cursor / f.text, f.cursor / static_cast<double>(f.rows) * 1e9);
    srv.End();
    return 0;
  });
}

}  // namespace
}  // namespace quellar::bench

int main(int argc, char** argv) {
  return quellar::bench::Run(quellar::bench::RowsArguments(argc, argv, {100000, 1000000, 10000000}));
}

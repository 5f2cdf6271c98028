// The DBF export of a stored result of 8 columns, against a plain fetch loop
// over the same stored result (each row's cells as byte views) and against
// the query cursor's walk (Skip over every row, which types every cell), at
// 100,000 and 1,000,000 rows. The export's time includes closing the table.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/bench_support.h"
#include "client/client.h"
#include "export/export.h"
#include "query/query.h"
#include "server/server.h"
#include "table/work_areas.h"

namespace quellar::bench {
namespace {

struct Figures {
  long rows;
  double fetch, walk, exported;
  uintmax_t fileBytes;
};

Figures Measure(TQuellarSrv& srv, long rows, const std::string& file) {
  auto q = EightColumnQuery(srv, rows);
  const Value result = q->hResult;
  Figures f{rows, 0, 0, 0, 0};
  f.fetch = BestOf(kEightColumnRuns, [&] { sink = FetchEveryCell(result, rows); });
  f.walk = BestOf(kEightColumnRuns, [&] {
    size_t steps = 0;
    q->GoTop();
    while (!q->Eof()) steps += static_cast<size_t>(q->Skip());
    sink = steps;
  });
  f.exported = BestOf(kEightColumnRuns, [&] {
    q->GoTop();
    q->Export(Value(3), Value(file))->Start();
    table::CloseAllTables();
  });
  f.fileBytes = std::filesystem::file_size(file);
  std::filesystem::remove(file);
  q->End();
  return f;
}

int Run(long maxRows) {
  BenchDatabase db("export_dbf");
  FillEightColumnTable(db, maxRows);
  const std::filesystem::path dir = std::filesystem::temp_directory_path();
  const std::string file = (dir / ("quellar-bench-export-" + std::to_string(getpid()) + ".dbf")).string();

  const int status = WithServer(db.name(), [&](TQuellarSrv& srv) {
    std::printf("DBF export of %s:\n", kEightColumns);
    std::printf("%9s %10s %10s %11s %11s %12s %10s\n", "rows", "fetch ms", "walk ms", "export ms", "table MB",
                "export/fetch", "export/walk");
    Figures small = Measure(srv, maxRows / 10, file);
    Figures large = Measure(srv, maxRows, file);
    for (const Figures& f : {small, large})
      std::printf("%9ld %10.1f %10.1f %11.1f %11.1f %12.2f %10.2f\n", f.rows, f.fetch * 1e3, f.walk * 1e3,
                  f.exported * 1e3, static_cast<double>(f.fileBytes) / 1e6, f.exported / f.fetch, f.exported / f.walk);
    std::printf("export time per row: %.0f ns at %ld rows, %.0f ns at %ld rows\n", small.exported / small.rows * 1e9,
                small.rows, large.exported / large.rows * 1e9, large.rows);
    srv.End();
    return 0;
  });
  std::filesystem::remove(file);
  return status;
}

}  // namespace
}  // namespace quellar::bench

int main(int argc, char** argv) {
  return quellar::bench::Run(quellar::bench::RowsArgument(argc, argv, quellar::bench::kEightColumnRows));
}

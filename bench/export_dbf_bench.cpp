// The DBF export of a stored result of 8 columns, against a plain fetch loop
// over the same stored result (each row's cells as byte views) and against
// the query cursor's walk (Skip over every row, which types every cell), at
// 100,000 and 1,000,000 rows. The export's time includes closing the table.
// Then the cost of a code page: the same export of a table whose three text
// columns hold letters beyond ASCII in every row, once in UTF-8 (no page)
// and once converted into Windows 1252 (target: within 1.1 times).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/bench_support.h"
#include "quellar/client/client.h"
#include "quellar/export/dbf_export.h"
#include "quellar/export/export.h"
#include "quellar/query/query.h"
#include "quellar/server/server.h"
#include "quellar/table/work_areas.h"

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

struct PageFigures {
  long rows;
  double utf8, page;
};

// Table c: table b with letters beyond ASCII in both names and the note,
// every one of them in Windows 1252.
void FillAccentedTable(const BenchDatabase& db) {
  db.exec("CREATE TABLE c LIKE b");
  db.exec(
      "INSERT INTO c SELECT id, CONCAT(LEFT(name, 12), ' Müller'), ELT(id % 5 + 1, 'Zürich', 'Kraków', 'São Paulo',"
      " 'Málaga', 'Köln'), amount, born, active, score, CONCAT(LEFT(note, 30), ' – café') FROM b");
}

PageFigures MeasurePage(TQuellarSrv& srv, long rows, const std::string& file) {
  auto q = srv.Query("SELECT * FROM c WHERE id <= " + std::to_string(rows) + " ORDER BY id");
  q->GoBottom();
  const auto exportIn = [&](const Value& page) {
    return BestOf(kEightColumnRuns, [&] {
      q->GoTop();
      auto exporter = q->Export(Value(3), Value(file));
      std::static_pointer_cast<TQuellarToDbf>(exporter->oExport)->nCodePage = page;
      exporter->Start();
      table::CloseAllTables();
    });
  };
  PageFigures f{rows, exportIn(Value()), exportIn(Value(1252))};
  std::filesystem::remove(file);
  q->End();
  return f;
}

int Run(long maxRows) {
  BenchDatabase db("export_dbf");
  FillEightColumnTable(db, maxRows);
  FillAccentedTable(db);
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
    std::printf(
        "\nDBF export of the same columns with letters beyond ASCII in the texts, without a code page and in 1252:\n");
    std::printf("%9s %10s %10s %10s\n", "rows", "UTF-8 ms", "1252 ms", "1252/UTF-8");
    for (const long rows : {maxRows / 10, maxRows}) {
      const PageFigures f = MeasurePage(srv, rows, file);
      std::printf("%9ld %10.1f %10.1f %10.2f\n", f.rows, f.utf8 * 1e3, f.page * 1e3, f.page / f.utf8);
    }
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

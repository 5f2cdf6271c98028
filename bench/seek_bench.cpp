// Visiting every row of a stored result by position, as the query object
// does (MYSQLDATASEEK to the row, then MYSQLFETCHROW), against a plain
// mysql_fetch_row loop over the same rows stored through the same loaded
// library; at 100,000, 1,000,000 and 10,000,000 rows (or the counts given as
// arguments), to show that the cost per row stays the same. The rows are visited in order (the export loop) and from
// the last to the first, where every seek is a jump.
#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bare_client.h"
#include "bench/bench_support.h"
#include "quellar/client/client.h"

namespace quellar::bench {
namespace {

constexpr int kRuns = 5;

struct Figures {
  long rows;
  double bare;        // mysql_fetch_row + mysql_fetch_lengths
  double sequential;  // MYSQLFETCHROW in order, no positioning
  double seek;        // MYSQLDATASEEK + MYSQLFETCHROW, in order
  double seekBack;    // the same from the last row to the first
  double raw;         // RawRowAt: the same positioning, cells as views
  double rawBack;
  double index;        // the first seek past row 0, which indexes the rows
  double librarySeek;  // the library's own mysql_data_seek to the last row
};

Figures Measure(const BenchDatabase& db, long rows) {
  Figures f{};
  f.rows = rows;
  const std::string sql =
      "SELECT id, name, amount, day FROM seek_rows WHERE id <= " + std::to_string(rows) + " ORDER BY id";
  const Value res = db.store(sql);
  // The plain loops read a result of their own, stored from the same
  // statement through the same library.
  const BareClient d = BareClientOf(db.handle());
  MYSQL_RES* r = d.store(sql);
  const unsigned columns = d.mysql_num_fields(r);

  f.librarySeek = BestOf(1, [&] { d.mysql_data_seek(r, rows - 1); });
  f.index = BestOf(1, [&] { MYSQLDATASEEK(res, Value(1)); });

  f.bare = BestOf(kRuns, [&] {
    size_t total = 0;
    d.mysql_data_seek(r, 0);
    while (d.mysql_fetch_row(r) != nullptr) {
      const unsigned long* lengths = d.mysql_fetch_lengths(r);
      for (unsigned c = 0; c < columns; ++c) total += lengths[c];
    }
    sink = total;
  });
  f.sequential = BestOf(kRuns, [&] {
    size_t total = 0;
    MYSQLDATASEEK(res, Value(0));
    for (long i = 0; i < rows; ++i) {
      const Value row = MYSQLFETCHROW(res);
      for (const Value& cell : row.array()->items) total += cell.text().size();
    }
    sink = total;
  });
  f.seek = BestOf(kRuns, [&] {
    size_t total = 0;
    for (long i = 0; i < rows; ++i) {
      MYSQLDATASEEK(res, Value(i));
      const Value row = MYSQLFETCHROW(res);
      for (const Value& cell : row.array()->items) total += cell.text().size();
    }
    sink = total;
  });
  f.seekBack = BestOf(kRuns, [&] {
    size_t total = 0;
    for (long i = rows - 1; i >= 0; --i) {
      MYSQLDATASEEK(res, Value(i));
      const Value row = MYSQLFETCHROW(res);
      for (const Value& cell : row.array()->items) total += cell.text().size();
    }
    sink = total;
  });
  f.raw = BestOf(kRuns, [&] {
    size_t total = 0;
    for (long i = 0; i < rows; ++i) {
      const RawRow row = RawRowAt(res, i);
      for (unsigned c = 0; c < columns; ++c) total += row[c].size;
    }
    sink = total;
  });
  f.rawBack = BestOf(kRuns, [&] {
    size_t total = 0;
    for (long i = rows - 1; i >= 0; --i) {
      const RawRow row = RawRowAt(res, i);
      for (unsigned c = 0; c < columns; ++c) total += row[c].size;
    }
    sink = total;
  });
  MYSQLFREERESULT(res);
  d.mysql_free_result(r);
  return f;
}

double Ns(double seconds, long rows) { return seconds * 1e9 / rows; }

void Line(const char* what, double seconds, long rows) {
  std::printf("  %-46s %8.1f ms  %6.1f ns/row\n", what, seconds * 1e3, Ns(seconds, rows));
}

void Ratio(const char* what, double ratio) { std::printf("  ratio %-40s %6.2f\n", what, ratio); }

void Print(const Figures& f) {
  std::printf("\n%ld rows (best of %d)\n", f.rows, kRuns);
  Line("plain mysql_fetch_row loop", f.bare, f.rows);
  Line("MYSQLFETCHROW in order, no seek", f.sequential, f.rows);
  Line("MYSQLDATASEEK + MYSQLFETCHROW, in order", f.seek, f.rows);
  Line("MYSQLDATASEEK + MYSQLFETCHROW, last to first", f.seekBack, f.rows);
  Line("RawRowAt, in order", f.raw, f.rows);
  Line("RawRowAt, last to first", f.rawBack, f.rows);
  std::printf("  %-46s %8.1f ms\n", "first seek past row 0 (indexes the rows)", f.index * 1e3);
  std::printf("  %-46s %8.3f ms  (every row so: ~%.0f s)\n", "library's own mysql_data_seek to the last row",
              f.librarySeek * 1e3, f.librarySeek * f.rows / 2);
  Ratio("seek + fetch / fetch in order", f.seek / f.sequential);
  Ratio("seek + fetch, last to first / in order", f.seekBack / f.sequential);
  Ratio("RawRowAt / plain loop", f.raw / f.bare);
  Ratio("RawRowAt, last to first / plain loop", f.rawBack / f.bare);
  Ratio("seek + fetch / plain loop", f.seek / f.bare);
}

int Main(std::vector<long> sizes) {
  std::sort(sizes.begin(), sizes.end());
  BenchDatabase db("seek");
  std::printf("generating %ld rows...\n", sizes.back());
  db.exec("CREATE TABLE seek_rows (id INT PRIMARY KEY, name VARCHAR(40), amount DECIMAL(12,2), day DATE)");
  db.exec(
      "INSERT INTO seek_rows SELECT seq, CONCAT('client ', seq), seq * 1.25,"
      " DATE('2010-08-01') + INTERVAL (seq % 3650) DAY FROM seq_1_to_" +
      std::to_string(sizes.back()));

  std::vector<Figures> figures;
  for (const long rows : sizes) figures.push_back(Measure(db, rows));
  for (const Figures& f : figures) Print(f);
  for (size_t i = 1; i < figures.size(); ++i) {
    const Figures& small = figures[i - 1];
    const Figures& large = figures[i];
    std::printf("\ngrowth from %ld to %ld rows (linear is %.0f):\n", small.rows, large.rows,
                static_cast<double>(large.rows) / static_cast<double>(small.rows));
    std::printf("  seek + fetch %5.2fx (last to first %5.2fx)   RawRowAt %5.2fx (%5.2fx)   plain loop %5.2fx\n",
                large.seek / small.seek, large.seekBack / small.seekBack, large.raw / small.raw,
                large.rawBack / small.rawBack, large.bare / small.bare);
  }
  return 0;
}

}  // namespace
}  // namespace quellar::bench

int main(int argc, char** argv) {
  return quellar::bench::Main(quellar::bench::RowsArguments(argc, argv, {100000, 1000000, 10000000}));
}

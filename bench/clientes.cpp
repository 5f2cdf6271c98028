/*
 * Times reading and exporting the clientes table, by a bare C API loop and by the library's
 * export, each with stored or streamed rows. BareAndLibrary gives the functions that start these
 * ways through RunSelf, and ClientesPart recognises their arguments and runs the matching loop, so
 * the mode names and argument counts of the two have to agree. Each loop prints its own seconds on
 * standard output. The table has to be filled by GenerateClientes beforehand.
 */
#include "bench/clientes.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "bench/bare_client.h"
#include "quellar/client/client.h"
#include "quellar/export/export.h"
#include "quellar/query/query.h"
#include "quellar/server/server.h"
#include "quellar/table/work_areas.h"

namespace quellar::bench {

void GenerateClientes(const BenchDatabase& db, long rows) {
  std::printf("generating clientes of %ld rows...\n", rows);
  // Shows the message before the long insert starts.
  std::fflush(stdout);
  db.exec(
      "CREATE TABLE clientes (id INT PRIMARY KEY, name VARCHAR(60), city VARCHAR(40), birth DATE, "
      "balance DECIMAL(12,2), active TINYINT, visits INT, notes TEXT)");
  // Every value follows from seq, so runs compare equal data. Row 3 is 'Diego Rossi 3' of
  // 'Sevilla', born 1940-01-22, balance 237.57 - 5000 = -4762.43, active 1, visits 111, with a
  // note. Two rows in three have NULL notes, so the loops meet null cells as well.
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

int BareClientLoop(const std::string& database, bool stream) {
  const Value h =
      MYSQLCONNECT(Value(Env("QUELLAR_TEST_HOST")), Value(Env("QUELLAR_TEST_USER")), Value(Env("QUELLAR_TEST_PSW")),
                   Value(std::atoi(Env("QUELLAR_TEST_PORT").c_str())), Value(), Value(database));
  if (MYSQLGETERRNO(h).asInt() != 0) return 1;
  const BareClient d = BareClientOf(h);
  // The clock starts once the connection stands, so connecting is not in the figure; running the
  // query and freeing the result are.
  const auto start = std::chrono::steady_clock::now();
  MYSQL_RES* res = stream ? d.use(kClientesQuery) : d.store(kClientesQuery);
  const unsigned columns = d.mysql_num_fields(res);
  size_t total = 0;
  while (MYSQL_ROW row = d.mysql_fetch_row(res)) {
    // The lengths belong to the row just fetched, so they are asked for again after each fetch.
    const unsigned long* lengths = d.mysql_fetch_lengths(res);
    for (unsigned i = 0; i < columns; ++i) {
      // A NULL cell is a null pointer and is skipped. Adding the first byte makes the loop touch
      // the data and not just its length; an empty cell still has its terminating zero to read.
      if (row[i] != nullptr) total += lengths[i] + static_cast<unsigned char>(row[i][0]);
    }
  }
  d.mysql_free_result(res);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  sink = total;
  std::printf("%.6f\n", took.count());
  MYSQLCLOSE(h);
  return 0;
}

int LibraryExport(const std::string& database, const std::string& dir, int type, const char* file, bool stream) {
  return WithServer(database, [&](TQuellarSrv& srv) {
    // The export's file name is then taken relative to dir. The working directory changes for the
    // whole process, which suits a run that does only this.
    if (::chdir(dir.c_str()) != 0) return 1;
    const auto start = std::chrono::steady_clock::now();
    auto query = stream ? srv.StreamQuery(kClientesQuery) : srv.Query(kClientesQuery);
    auto exporter = query->Export(Value(type), Value(file));
    // One counter serves the start, row and end callbacks; the callback holds a share of it, so it
    // lives as long as any copy of the callback.
    const auto calls = std::make_shared<long long>(0);
    const Value count = Value::NewCallback([calls](Args&) {
      ++*calls;
      return Value();
    });
    exporter->bOnStart = count;
    exporter->bOnRow = count;
    exporter->bOnEnd = count;
    exporter->Start();
    // A DBF export leaves its table open.
    table::CloseAllTables();
    query->End();
    // Closing the tables and ending the query count towards the time, ending the server object
    // does not.
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    sink = static_cast<size_t>(*calls);
    std::printf("%.6f\n", took.count());
    srv.End();
    return 0;
  });
}

// Without a known mode and its exact argument count the result is empty, which tells the caller
// that this is not a child run. The plain names differ in meaning: "--bare" stores its rows, while
// "--library" streams them.
std::optional<int> ClientesPart(int argc, char** argv, int type, const char* file) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if ((mode == "--bare" || mode == "--bare-stream") && argc == 3) return BareClientLoop(argv[2], mode != "--bare");
  if ((mode == "--library" || mode == "--library-stored") && argc == 4) {
    return LibraryExport(argv[2], argv[3], type, file, mode == "--library");
  }
  return std::nullopt;
}

// The lambdas copy the strings, so they can outlive the arguments. Both libraryDir and the same
// path with "-stored" added have to exist, since the export changes into them.
std::vector<std::function<Run()>> BareAndLibrary(const std::string& database, const std::string& libraryDir,
                                                 const std::string& cores) {
  return {[=] {
            return RunSelf({"--bare", database}, "the bare loop", cores);
          },
          [=] {
            return RunSelf({"--bare-stream", database}, "the bare streaming loop", cores);
          },
          [=] {
            return RunSelf({"--library", database, libraryDir}, "the library's export", cores);
          },
          [=] {
            return RunSelf({"--library-stored", database, libraryDir + "-stored"}, "the stored export", cores);
          }};
}

std::string ClientesTitle(const std::string& what, const Options& options) {
  std::string title =
      "\"" + std::string(kClientesQuery) + "\" to " + what + ", median of " + std::to_string(options.runs) + " runs";
  if (!options.cores.empty()) title += ", on processors " + options.cores;
  return title;
}

// The database name follows the prefix directly and the rest are key=value parts. Commas separate
// them and nothing is escaped, so no value may hold a comma.
std::string OgrSource(const std::string& database) {
  return "MYSQL:" + database + ",host=" + Env("QUELLAR_TEST_HOST") + ",port=" + Env("QUELLAR_TEST_PORT") +
         ",user=" + Env("QUELLAR_TEST_USER") + ",password=" + Env("QUELLAR_TEST_PSW");
}

}  // namespace quellar::bench

// Exports one query to a dBase table, a delimited text file and a
// spreadsheet workbook, showing the progress of each export.
//
//   QUELLAR_PSW=secret ./export_query HOST PORT USER DATABASE
#include <cstdio>

#include "connection.h"
#include "quellar/export/export_driver.h"
#include "quellar/query/query.h"

int main(int argc, char** argv) {
  using quellar::Value;
  auto server = ConnectFromCommandLine(argc, argv);
  if (!server) return 1;

  auto query = server->Query("SELECT * FROM fruit ORDER BY id");
  const struct {
    int type;
    const char* file;
  } targets[] = {{quellar::kExportDbf, "fruit.dbf"},
                 {quellar::kExportText, "fruit.txt"},
                 {quellar::kExportSpreadsheet, "fruit.xlsx"}};
  for (const auto& target : targets) {
    query->GoTop();  // every export starts at the query's current row
    auto driver = query->Export(Value(target.type), Value(target.file));
    // Each worker passes its own arguments; the query tells how far it is.
    driver->bOnRow = Value::NewCallback([&](quellar::Args&) {
      std::printf("\r%s: %3lld%%", target.file, static_cast<long long>(query->RecNo() * 100 / query->LastRec()));
      std::fflush(stdout);
      return Value();
    });
    driver->bOnEnd = Value::NewCallback([&](quellar::Args&) {
      std::printf("\r%s: done\n", target.file);
      return Value();
    });
    driver->Start();
  }
  // The dBase table stays open until another opens in its work area or the
  // program ends, which writes its header.
  server->End();
  return 0;
}

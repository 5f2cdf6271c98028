// Links quellar::quellar and calls only the query's Export, by name: the
// query answers it, and the driver writes a text file.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "address.h"
#include "quellar/export/export_driver.h"
#include "quellar/query/query.h"

int main(int argc, char** argv) {
  using quellar::Value;
  if (argc != 2) return 2;
  auto server = links::Connect();
  if (!server) return 1;
  auto query = server->Query("SELECT 1 AS n, 'one' AS word");
  // By name, as a program written against the dynamic interface does.
  auto driver = query->send("Export", {Value(quellar::kExportText), Value(argv[1])}).as<quellar::TQuellarExport>();
  if (!driver) return 1;
  driver->Start();
  server->End();
  std::ifstream file(argv[1]);
  std::stringstream text;
  text << file.rdbuf();
  std::printf("export: %zu bytes written\n", text.str().size());
  return text.str().find("one") != std::string::npos ? 0 : 1;
}

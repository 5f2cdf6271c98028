// Links quellar::import alone: a table file of two records, written by the
// table layer under the name given, is imported into a database of the
// program's own.
#include <cstdio>
#include <string>
#include <vector>

#include "address.h"
#include "quellar/core/value.h"
#include "quellar/import/import_table.h"
#include "quellar/table/dbf_create.h"

int main(int argc, char** argv) {
  using quellar::Value;
  if (argc != 2) return 2;
  const std::string file = argv[1];
  const Value field = Value::NewArray(std::vector<Value>{Value("NAME"), Value("C"), Value(10), Value(0)});
  if (!quellar::table::CreateTable(file, Value::NewArray(std::vector<Value>{field}))) return 1;
  auto server = links::Connect();
  if (!server) return 1;
  const std::string database = "quellar_link_import_only";
  const bool made = server->SqlQuery("CREATE DATABASE IF NOT EXISTS " + database) && server->SelectDB(Value(database));
  quellar::ImportOptions options;
  options.table = "names";
  options.mode = quellar::ImportMode::kReplace;
  const quellar::ImportResult result = made ? quellar::ImportTable(*server, file, options) : quellar::ImportResult{};
  server->SqlQuery("DROP DATABASE IF EXISTS " + database);
  server->End();
  std::printf("import: %s, %llu rows\n", result.done ? "done" : "failed", static_cast<unsigned long long>(result.rows));
  return result.done && result.rows == 0 ? 0 : 1;
}

// Changes one row of a table through a query and saves it inside a
// transaction, which is committed only when the save succeeded.
//
//   QUELLAR_PSW=secret ./edit_row HOST PORT USER DATABASE
#include <cstdio>

#include "connection.h"
#include "core/text.h"
#include "query/query.h"

int main(int argc, char** argv) {
  using quellar::Value;
  auto server = ConnectFromCommandLine(argc, argv);
  if (!server) return 1;

  server->BeginTransaction();
  // Save writes the row back by its primary key, so the query reads one table.
  auto query = server->Query("SELECT * FROM fruit WHERE id = 2");
  const Value oldPrice = query->FieldGet(Value("price"));
  query->FieldPut(Value("price"), oldPrice + Value::Real(0.25, 2));
  query->FieldPut(Value("ripe"), Value(true));
  const bool saved = query->Save() == Value(true);  // false: nothing changed
  if (saved) {
    server->CommitTransaction();
  } else {
    server->RollBack();
  }
  std::printf("price of %s: %s -> %s (%s)\n", quellar::RTrim(query->FieldGet(Value("name")).text()).c_str(),
              oldPrice.number().plain().c_str(), query->FieldGet(Value("price")).number().plain().c_str(),
              saved ? "committed" : "rolled back");
  query->End();
  server->End();
  return saved ? 0 : 1;
}

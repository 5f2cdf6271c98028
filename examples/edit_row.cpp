// Changes one row of a table through a query and saves it inside a
// transaction, which is committed only when the save succeeded and rolled
// back otherwise.
//
//   QUELLAR_PSW=secret ./edit_row HOST PORT USER DATABASE
#include <cstdio>

#include "connection.h"
#include "quellar/core/error.h"
#include "quellar/core/text.h"
#include "quellar/query/query_handle.h"
#include "quellar/server/transaction.h"

int main(int argc, char** argv) {
  using quellar::Value;
  auto server = ConnectFromCommandLine(argc, argv);
  if (!server) return 1;

  bool saved = false;
  try {
    // Within the region a failure throws quellar::Error, which is caught
    // outside it; the transaction's guard has rolled back by then.
    quellar::GuardedRegion failuresThrow;
    // Rolled back when it goes out of scope, unless committed.
    quellar::Transaction transaction(*server);
    // Save writes the row back by its primary key, so the query reads one table.
    quellar::QueryHandle query(server->Query("SELECT * FROM fruit WHERE id = 2"));
    const Value oldPrice = query->FieldGet(Value("price"));
    query->FieldPut(Value("price"), oldPrice + Value::Real(0.25, 2));
    query->FieldPut(Value("ripe"), Value(true));
    saved = query->Save() == Value(true) && transaction.Commit();  // Save: false when nothing changed
    std::printf("price of %s: %s -> %s (%s)\n", quellar::RTrim(*quellar::Get<std::string>(*query, "name")).c_str(),
                oldPrice.number().plain().c_str(), quellar::Get<quellar::Decimal>(*query, "price")->text.c_str(),
                saved ? "committed" : "rolled back");
  } catch (const quellar::Error& failure) {
    std::fprintf(stderr, "%s\n", failure.what());
  }
  server->End();
  return saved ? 0 : 1;
}

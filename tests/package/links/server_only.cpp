// Links quellar::quellar and uses only the server object: it connects, runs
// a statement, lists the databases and ends.
#include <cstdio>

#include "address.h"

int main() {
  auto server = links::Connect();
  if (!server) return 1;
  const bool ran = server->SqlQuery("DO 1");
  const bool listed = server->ListDBs().size() > 0;
  server->End();
  std::printf("server: statement %s, databases %s\n", ran ? "ran" : "failed", listed ? "listed" : "missing");
  return ran && listed ? 0 : 1;
}

// Links quellar::quellar and uses only the query: a query over two rows is
// walked to its end, its fields read by name.
#include <cstdio>

#include "address.h"
#include "quellar/query/query.h"

int main() {
  using quellar::Value;
  auto server = links::Connect();
  if (!server) return 1;
  auto query = server->Query("SELECT 1 AS n, 'one' AS word UNION ALL SELECT 2, 'two'");
  long long sum = 0;
  while (!query->Eof()) {
    sum += query->FieldGet(Value("n")).asInt();
    std::printf("query: %s\n", query->FieldGet(Value("word")).text().c_str());
    query->Skip();
  }
  query->End();
  server->End();
  return sum == 3 ? 0 : 1;
}

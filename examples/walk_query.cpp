// Connects to a server and walks a query to its end, printing every field of
// every row by its type.
//
//   QUELLAR_PSW=secret ./walk_query HOST PORT USER DATABASE
#include <cstdio>

#include "connection.h"
#include "quellar/core/text.h"
#include "quellar/query/query.h"

int main(int argc, char** argv) {
  using quellar::Value;
  auto server = ConnectFromCommandLine(argc, argv);
  if (!server) return 1;

  // The whole result is stored on the client; the query starts at row 1.
  auto query = server->Query("SELECT id, name, price, picked, ripe FROM fruit ORDER BY id");
  for (; !query->Eof(); query->Skip()) {
    std::printf("row %lld:", static_cast<long long>(query->RecNo()));
    for (int64_t field = 1; field <= query->FCount(); ++field) {
      const Value value = query->FieldGet(Value(static_cast<long long>(field)));
      const std::string name = query->FieldName(Value(static_cast<long long>(field)));
      // The field's type letter says which kind of value it holds.
      switch (query->FieldType(Value(static_cast<long long>(field)))[0]) {
        case 'N':
          std::printf(" %s=%s", name.c_str(), value.number().plain().c_str());
          break;
        case 'D':
          std::printf(" %s=%s", name.c_str(), value.date().display("yyyy-mm-dd").c_str());
          break;
        case 'L':
          std::printf(" %s=%s", name.c_str(), value.logical() ? "yes" : "no");
          break;
        // Texts come padded to the column's width.
        default:
          std::printf(" %s='%s'", name.c_str(), quellar::RTrim(value.text()).c_str());
          break;
      }
    }
    std::printf("\n");
  }
  query->End();
  server->End();
  return 0;
}

// Links quellar::client alone and calls nothing of it before CLIPVALUE2SQL:
// its "B" rendering escapes through the client library all the same.
#include <cstdio>
#include <string>

#include "quellar/client/sql_literal.h"

int main() {
  using quellar::Value;
  const std::string literal = quellar::CLIPVALUE2SQL(Value("it's"), Value("B"));
  std::printf("client: %s\n", literal.c_str());
  return literal == "'it\\'s'" ? 0 : 1;
}

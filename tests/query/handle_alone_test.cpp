// The query handle used with its own header and the server object's alone,
// as a program that needs nothing else includes them.
#include <gtest/gtest.h>

#include <string>

#include "quellar/query/query_handle.h"
#include "quellar/server/server.h"
#include "tests/support/test_server.h"

namespace quellar::test {
namespace {

TEST(QueryHandleAlone, WalksItsRowsAndEndsItsQueryWithOnlyItsHeaderAndTheServers) {
  const TestServer address = TestServer::FromEnvironment();
  auto server = TQuellarSrv::New(Value(address.host), Value(address.user), Value(address.password), Value(address.port),
                                 Value(0), Value(""));
  ASSERT_TRUE(server->Connected());
  {
    QueryHandle query(server->Query("SELECT 1 AS n, 'one' AS word UNION ALL SELECT 2, 'two'"));
    int sum = 0;
    std::string words;
    for (TQuellarQry& row : query.rows()) {
      sum += Get<int>(row, "n").value_or(0);
      words += query.Get<std::string>("word").value_or("?");
    }
    EXPECT_EQ(sum, 3);
    EXPECT_EQ(words, "onetwo");
    EXPECT_EQ(server->aQueries.size(), 1u);
  }
  EXPECT_EQ(server->aQueries.size(), 0u);
  server->End();
}

}  // namespace
}  // namespace quellar::test

// The transaction guard used with its own header and the server object's
// alone, as a program that needs nothing else includes them.
#include <gtest/gtest.h>

#include "quellar/server/server.h"
#include "quellar/server/transaction.h"
#include "tests/support/test_server.h"

namespace quellar::test {
namespace {

TEST(TransactionAlone, CommitsAndRollsBackWithOnlyItsHeaderAndTheServers) {
  const TestServer address = TestServer::FromEnvironment();
  auto server = TQuellarSrv::New(Value(address.host), Value(address.user), Value(address.password), Value(address.port),
                                 Value(0), Value(""));
  ASSERT_TRUE(server->Connected());
  {
    Transaction committed(*server);
    EXPECT_TRUE(committed.active());
    EXPECT_TRUE(committed.Commit());
    EXPECT_FALSE(committed.active());
  }
  {
    Transaction left(*server);
    EXPECT_TRUE(left.active());
  }
  EXPECT_TRUE(server->SqlQuery("DO 1"));
  EXPECT_EQ(server->nInternalError, 0);
  server->End();
}

}  // namespace
}  // namespace quellar::test

// A server object over the embedded server, started in a temporary data
// directory made by mariadb-install-db (once per process).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quellar/core/error.h"
#include "quellar/query/query.h"
#include "quellar/server/server.h"
#include "tests/support/embedded_data.h"

namespace quellar::test {
namespace {

Value ProcessOptionsArray() {
  Value options = Value::NewArray();
  for (const std::string& option : ProcessEmbeddedOptions()) options.push(Value(option));
  return options;
}

TEST(EmbeddedServerObject, RunsStatementsAndQueries) {
  const Value options = ProcessOptionsArray();
  RecordingErrorHandler errors;
  auto srv = TQuellarSrv::Embedded(Value(), options, Value::NewArray({Value("quellar_test")}));
  ASSERT_FALSE(srv->lError) << ErrorMessageText(errors.records().at(0));
  EXPECT_GT(srv->hMysql.asInt(), 0);
  EXPECT_FALSE(srv->lReConnect);
  EXPECT_EQ(srv->cHost, "");
  ASSERT_TRUE(srv->SqlQuery("CREATE DATABASE embedded_db"));
  ASSERT_TRUE(srv->SelectDB(Value("embedded_db")));
  ASSERT_TRUE(srv->SqlQuery("CREATE TABLE t (id INT, name VARCHAR(10))"));
  ASSERT_TRUE(srv->SqlQuery("INSERT INTO t VALUES (1, 'one'), (2, 'two')"));
  auto q = srv->Query("SELECT id, name FROM t ORDER BY id");
  EXPECT_EQ(q->LastRec(), 2);
  q->GoBottom();
  EXPECT_EQ(q->FieldGet(Value("id")).asInt(), 2);
  q->End();
  EXPECT_TRUE(errors.records().empty());

  // Streamed through the embedded library as well: the rows in order, the
  // count at their end, and the connection free again after it.
  ASSERT_TRUE(srv->SqlQuery("INSERT INTO t VALUES (3, NULL)"));
  auto streamed = srv->StreamQuery("SELECT id, name FROM t ORDER BY id");
  std::vector<std::string> rows;
  for (; !streamed->Eof(); streamed->Skip()) {
    rows.push_back(streamed->FieldGet(Value("id")).str() + (streamed->CellIsNull(1) ? " NULL" : " text"));
  }
  EXPECT_EQ(rows, (std::vector<std::string>{"1 text", "2 text", "3 NULL"}));
  EXPECT_EQ(streamed->LastRec(), 3);
  EXPECT_TRUE(srv->SqlQuery("DO 1"));
  streamed->End();
  EXPECT_TRUE(errors.records().empty());

  // A database the embedded server does not have: reported, object ended.
  auto missing = TQuellarSrv::Embedded(Value("no_such_db"), options, Value::NewArray({Value("quellar_test")}));
  EXPECT_TRUE(missing->lError);
  EXPECT_EQ(missing->hMysql.asInt(), 0);
  ASSERT_EQ(errors.records().size(), 1u);
  EXPECT_EQ(errors.records()[0].subsystem, "MYSQL");
  srv->End();
}

}  // namespace
}  // namespace quellar::test

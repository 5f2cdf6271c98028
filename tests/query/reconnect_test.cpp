// A connection the server drops: the statement that meets the drop reports
// it, the server object reconnects and reloads every registered query that
// was loaded by a read, whose rows read as before; a query being loaded runs
// its own statement again when it reads, and reports the loss when it may
// write.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "quellar/client/client.h"
#include "quellar/client/errors.h"
#include "tests/query/query_fixture.h"

namespace quellar::test {
namespace {

class ReconnectTest : public QueryFixture {
 protected:
  ReconnectTest() : QueryFixture("reconnect") {}

  void SetUp() override {
    QueryFixture::SetUp();
    Exec("CREATE TABLE t (id INT PRIMARY KEY, name VARCHAR(10))");
    Exec("INSERT INTO t VALUES (1, 'one'), (2, 'two'), (3, 'three')");
    errors_.clear();
  }

  /// A second connection KILLs the server object's one. The client library
  /// notices at its next call (a ping here, beside the server object), so the
  /// server object's next statement fails with 2006.
  void DropConnection() {
    KillConnection();
    EXPECT_NE(MYSQLPING(srv_->hMysql).asInt(), 0);
  }

  /// The KILL alone: the server's word that it killed the connection (1927)
  /// waits unread for the next statement.
  void KillConnection() {
    auto q = Query("SELECT CONNECTION_ID()");
    std::string id = q->FieldGet(Value(1)).number().plain();
    q->End();
    auto killer = Connect();
    ASSERT_TRUE(killer->SqlQuery("KILL " + id));
    killer->End();
  }

  /// The statements the server object sends from now on, in order.
  std::shared_ptr<std::vector<std::string>> TraceStatements() {
    auto sent = std::make_shared<std::vector<std::string>>();
    srv_->bDebug = Value::NewCallback([sent](Args& a) {
      sent->push_back(Arg(a, 0).text());
      return Value();
    });
    return sent;
  }

  /// Takes the records raised so far, which must be one lost connection.
  void ExpectOneLoss() {
    const std::vector<ErrorRecord> errors = errors_.records();
    errors_.clear();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].subsystem, "MYSQL");
    EXPECT_TRUE(IsConnectionLost(errors[0].subCode)) << ErrorMessageText(errors[0]);
  }

  int64_t RowsOfT() {
    auto q = Connect();
    q->SelectDB(Value(Database()));
    auto count = q->Query("SELECT COUNT(*) FROM t");
    const int64_t rows = count->FieldGet(Value(1)).asInt();
    q->End();
    return rows;
  }

  static std::vector<std::string> Row(TQuellarQry& q) {
    std::vector<std::string> cells;
    for (int i = 1; i <= q.FCount(); ++i) cells.push_back(q.FieldGet(Value(i)).str());
    return cells;
  }
};

TEST_F(ReconnectTest, TheReconnectingServerReloadsEveryRegisteredQuery) {
  auto byId = Query("SELECT id, name FROM t ORDER BY id");
  byId->GoTo(Value(2));
  auto filtered = Query("SELECT name FROM t WHERE id > 1 ORDER BY name DESC");
  filtered->GoBottom();
  const std::vector<std::string> rowById = Row(*byId), rowFiltered = Row(*filtered);
  int reloads = 0;
  for (auto& q : {byId, filtered}) {
    q->bOnLoadQuery = Value::NewCallback([&](Args&) {
      ++reloads;
      return Value();
    });
  }

  DropConnection();
  EXPECT_FALSE(srv_->SqlQuery("SELECT 1"));  // the statement that met the drop
  ExpectOneLoss();
  EXPECT_EQ(reloads, 2);

  for (auto& q : {byId, filtered}) {
    SCOPED_TRACE(q->cQuery);
    EXPECT_EQ(q->send("oServer").object(), srv_);
    EXPECT_GT(q->hResult.asInt(), 0);
  }
  EXPECT_EQ(byId->cQuery, "SELECT id, name FROM t ORDER BY id");
  EXPECT_EQ(filtered->cQuery, "SELECT name FROM t WHERE id > 1 ORDER BY name DESC");
  EXPECT_EQ(byId->nRecNo, 2);
  EXPECT_EQ(Row(*byId), rowById);
  EXPECT_EQ(filtered->nRecNo, 2);
  EXPECT_EQ(Row(*filtered), rowFiltered);

  // The reloaded results are the server's data as it is now.
  EXPECT_TRUE(srv_->SqlQuery("INSERT INTO t VALUES (4, 'four')"));
  byId->Refresh();
  EXPECT_EQ(byId->nRecCount, 4);
  byId->GoBottom();
  EXPECT_EQ(byId->FieldGet(Value("name")).text().substr(0, 4), "four");
  EXPECT_TRUE(errors_.records().empty());
}

TEST_F(ReconnectTest, AQueryWhoseLoadMeetsTheDropIsReloadedByTheReconnection) {
  auto q = Query("SELECT id FROM t ORDER BY id");
  q->GoTo(Value(3));
  DropConnection();
  q->SetWhere(Value("id < 3"));
  EXPECT_TRUE(errors_.records().empty()) << ErrorMessageText(errors_.records().front());
  EXPECT_EQ(q->nRecCount, 2);
  EXPECT_EQ(q->nRecNo, 2);
  EXPECT_EQ(q->FieldGet(Value(1)).asInt(), 2);
}

// A statement the clause model cannot hold is reloaded as it is: rebuilt
// from the model it would be another statement (or none the server takes).
TEST_F(ReconnectTest, AStatementTheModelCannotHoldIsReloadedAsItIs) {
  const std::vector<std::string> statements = {"SELECT id FROM t WHERE id < 2 UNION SELECT 7 ORDER BY 1",
                                               "SHOW TABLES"};
  std::vector<std::shared_ptr<TQuellarQry>> queries;
  std::vector<int64_t> counts;
  for (const auto& statement : statements) {
    queries.push_back(Query(statement));
    counts.push_back(queries.back()->nRecCount);
  }
  DropConnection();
  EXPECT_FALSE(srv_->SqlQuery("SELECT 1"));  // the statement that met the drop
  ExpectOneLoss();
  for (size_t i = 0; i < statements.size(); ++i) {
    SCOPED_TRACE(statements[i]);
    EXPECT_EQ(queries[i]->cQuery, statements[i]);
    EXPECT_EQ(queries[i]->nRecCount, counts[i]);
  }
  EXPECT_EQ(queries[0]->nRecCount, 2);
}

TEST_F(ReconnectTest, AQueryMadeAfterTheDropRunsItsOwnStatement) {
  for (const bool readTheKill : {true, false}) {
    SCOPED_TRACE(readTheKill ? "dropped" : "killed, the server's word unread");
    if (readTheKill) {
      DropConnection();
    } else {
      KillConnection();
    }
    auto sent = TraceStatements();
    const std::string statement = "SELECT id, name FROM t WHERE id > 1 ORDER BY id";
    auto q = Query(statement);
    EXPECT_TRUE(errors_.records().empty()) << ErrorMessageText(errors_.records().front());
    EXPECT_EQ(q->nRecCount, 2);
    EXPECT_EQ(q->FieldGet(Value("id")).asInt(), 2);
    EXPECT_EQ(q->cQuery, statement);
    // Once into the dropped connection, once into the new one; nothing else.
    EXPECT_EQ(*sent, (std::vector<std::string>{statement, statement}));
    q->End();
    errors_.clear();
  }
}

TEST_F(ReconnectTest, AQueryThatMayWriteIsReportedAndNeverSentTwice) {
  Exec("CREATE SEQUENCE s");
  const std::vector<std::string> statements = {
      "INSERT INTO t VALUES (7, 'seven')",
      "INSERT INTO t VALUES (8, 'eight') RETURNING id",
      "DELETE FROM t WHERE id = 1 RETURNING name",
      "SELECT NEXTVAL(s)",
      "SELECT id FROM t INTO OUTFILE '/nonexistent/t.txt'",
      "SELECT 1; DELETE FROM t",
      "/*!50000 DELETE FROM t */",
      "CALL nosuch()",
  };
  for (const std::string& statement : statements) {
    SCOPED_TRACE(statement);
    DropConnection();
    auto sent = TraceStatements();
    auto q = Query(statement);
    ExpectOneLoss();
    EXPECT_EQ(*sent, std::vector<std::string>{statement});
    EXPECT_EQ(q->hResult.asInt(), 0);
    q->End();
    EXPECT_EQ(RowsOfT(), 3);
  }
}

TEST_F(ReconnectTest, AReconnectionReloadsOnlyTheQueriesLoadedByARead) {
  const std::string read = "SELECT id FROM t ORDER BY id";
  auto loaded = Query(read);
  auto written = Query("INSERT INTO t VALUES (4, 'four') RETURNING id");
  auto failed = Query("SELECT id FROM nosuch");
  auto unloaded = TQuellarQry::New(Value(), Value(srv_));
  ASSERT_EQ(written->nRecCount, 1);
  errors_.clear();
  DropConnection();
  auto sent = TraceStatements();
  EXPECT_FALSE(srv_->SqlQuery("SELECT 2"));
  ExpectOneLoss();
  EXPECT_EQ(*sent, (std::vector<std::string>{"SELECT 2", read}));
  EXPECT_EQ(RowsOfT(), 4);
  for (auto& q : {loaded, written, failed, unloaded}) EXPECT_EQ(q->send("oServer").object(), srv_);
}

}  // namespace
}  // namespace quellar::test

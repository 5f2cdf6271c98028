// Statements that answer with results nobody reads: a SELECT, SHOW or CALL
// through SqlQuery, Execute or MultiQuery, a query over a procedure that
// selects, and texts of several statements under the multi-statement client
// flag. After each, the connection takes the next statement, a database
// selection and a query as if nothing had been left.
#include <functional>
#include <string>
#include <vector>

#include "quellar/client/client.h"
#include "tests/server/server_fixture.h"

namespace quellar::test {
namespace {

// The client library's flag that lets one text hold several statements.
constexpr long long kMultiStatements = 65536;

class UnreadResultsTest : public ServerFixture {
 protected:
  void SetUp() override {
    ServerFixture::SetUp();
    Exec("CREATE TABLE t (id INT NOT NULL PRIMARY KEY)");
    Exec("INSERT INTO t VALUES (1), (2)");
    Exec("CREATE PROCEDURE two_selects() BEGIN SELECT id FROM t ORDER BY id; SELECT 'second'; END");
    Exec("CREATE PROCEDURE one_select() BEGIN SELECT id FROM t ORDER BY id DESC; END");
    TakeErrors();
  }

  // The connection answers a statement, a database selection and a query.
  void ExpectUsable(TQuellarSrv& srv) {
    EXPECT_TRUE(srv.SqlQuery("UPDATE t SET id = id"));
    EXPECT_TRUE(srv.SelectDB(Value(Database())));
    auto q = srv.Query("SELECT COUNT(*) AS n FROM t");
    EXPECT_EQ(q->FieldGet(Value("n")), Value(2));
    q->End();
    EXPECT_EQ(MYSQLGETERRNO(srv.hMysql), Value(0));
    EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
  }

  std::shared_ptr<TQuellarSrv> MultiStatementServer() {
    auto srv = TQuellarSrv::New(Value(address_.host), Value(address_.user), Value(address_.password),
                                Value(address_.port), Value(kMultiStatements), Value(Database()));
    EXPECT_FALSE(srv->lError);
    return srv;
  }
};

TEST_F(UnreadResultsTest, EveryStatementKindLeavesTheConnectionUsable) {
  struct Case {
    const char* name;
    std::function<bool(TQuellarSrv&)> run;
  };
  const std::vector<Case> cases = {
      {"SqlQuery of a SELECT", [](TQuellarSrv& s) { return s.SqlQuery("SELECT * FROM t"); }},
      {"SqlQuery of SHOW", [](TQuellarSrv& s) { return s.SqlQuery("SHOW TABLES"); }},
      {"SqlQuery of a CALL that selects twice", [](TQuellarSrv& s) { return s.SqlQuery("CALL two_selects()"); }},
      {"Execute of a SELECT", [](TQuellarSrv& s) { return s.Execute("SELECT 1"); }},
      {"Execute of a CALL", [](TQuellarSrv& s) { return s.Execute("CALL one_select()"); }},
      {"MultiQuery of SELECT, SHOW and CALL",
       [](TQuellarSrv& s) {
         return s.MultiQuery(
             Value::NewArray({Value("SELECT 1"), Value("SHOW DATABASES"), Value("CALL two_selects()")}));
       }},
      {"a query over a CALL",
       [](TQuellarSrv& s) {
         auto q = s.Query("CALL two_selects()");
         const bool first = q->nRecCount == 2 && q->FieldGet(Value("id")) == Value(1);
         q->End();
         return first;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(c.run(*srv_));
    ExpectUsable(*srv_);
  }
}

TEST_F(UnreadResultsTest, MultiStatementTextsLeaveTheConnectionUsable) {
  auto srv = MultiStatementServer();
  EXPECT_TRUE(srv->SqlQuery("SELECT 1; SELECT 2; UPDATE t SET id = id; SHOW TABLES"));
  ExpectUsable(*srv);

  // A query holds the first result of the text.
  auto q = srv->Query("SELECT id FROM t ORDER BY id DESC; SELECT 'x' AS id");
  EXPECT_EQ(q->nRecCount, 2);
  EXPECT_EQ(q->FieldGet(Value("id")), Value(2));
  ExpectUsable(*srv);
  EXPECT_EQ(q->FieldGet(Value("id")), Value(2)) << "the held result stays readable";
  q->End();
  srv->End();
}

TEST_F(UnreadResultsTest, AFailingStatementOfAMultiStatementTextIsReported) {
  auto srv = MultiStatementServer();
  EXPECT_FALSE(srv->SqlQuery("SELECT 1; SELECT * FROM nosuch; SELECT 3"));
  auto errors = TakeErrors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].subsystem, "MYSQL");
  EXPECT_EQ(errors[0].subCode, 1146);
  ExpectUsable(*srv);

  auto q = srv->Query("SELECT 1 AS one; SELECT * FROM nosuch");
  EXPECT_EQ(q->FieldGet(Value("one")), Value(1));
  errors = TakeErrors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].subCode, 1146);
  ExpectUsable(*srv);
  q->End();
  srv->End();
}

}  // namespace
}  // namespace quellar::test

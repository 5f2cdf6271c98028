// Statements: lengths, refusals, database selection, transactions, and a
// connection that the server drops.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/client/client_fixture.h"

namespace quellar::test {
namespace {

using Statements = ClientTest;

constexpr int kParseError = 1064;
constexpr int kEmptyQuery = 1065;
constexpr int kUnknownDatabase = 1049;

TEST_F(Statements, LengthDecidesWhatIsSent) {
  const std::string sql = "SELECT 12345";
  struct Case {
    Value len;
    int status;
    int errorNumber;
    std::string cell;
  };
  // The statement has 12 characters, so the first case sends it whole and 9 stops after the 12 of
  // 12345. A length of 0, a negative one and nil all end as an empty statement, which is refused
  // with 1065 and not as a syntax error.
  const Case cases[] = {
      {Value(static_cast<int>(sql.size())), 0, 0, "12345"},
      {Value(9), 0, 0, "12"},        // "SELECT 12"
      {Value(1000), 0, 0, "12345"},  // cut to the text
      {Value(0), 1, kEmptyQuery, ""},
      {Value(-4), 1, kEmptyQuery, ""},
      {Value(), 1, kEmptyQuery, ""},   // no number reads as 0
      {Value(6), 1, kParseError, ""},  // "SELECT"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("len " + c.len.str());
    EXPECT_EQ(MYSQLQUERY(h_, Value(sql), c.len).asInt(), c.status);
    EXPECT_EQ(MYSQLGETERRNO(h_).asInt(), c.errorNumber) << MYSQLERROR(h_).text();
    // Only an accepted statement has rows to take. Storing them clears the connection; left
    // unread, they would make the next case fail as out of sync.
    if (c.status == 0) {
      const Value res = MYSQLSTORERESULT(h_);
      EXPECT_EQ(Texts(MYSQLFETCHROW(res)), std::vector<std::string>{c.cell});
      MYSQLFREERESULT(res);
    }
  }
  EXPECT_EQ(MYSQLQUERY(h_, Value(), Value(5)).asInt(), 1) << "a statement that is no text";
  EXPECT_EQ(MYSQLGETERRNO(h_).asInt(), kEmptyQuery);
  // The explicit length keeps the zero byte in the string; built from the pointer alone, the
  // statement would end after the a.
  const std::string withZero = std::string("SELECT 'a\0b'", 13);
  ASSERT_EQ(MYSQLQUERY(h_, Value(withZero), Value(13)).asInt(), 0) << MYSQLERROR(h_).text();
  const Value res = MYSQLSTORERESULT(h_);
  EXPECT_EQ(MYSQLFETCHROW(res).at(1).text(), std::string("a\0b", 3));
  MYSQLFREERESULT(res);
}

TEST_F(Statements, RefusedStatementLeavesAResultOfOne) {
  EXPECT_EQ(MYSQLQUERY(h_, Value("SELEC 1"), Value(7)).asInt(), 1);
  EXPECT_EQ(MYSQLGETERRNO(h_).asInt(), kParseError);
  EXPECT_NE(MYSQLERROR(h_).text().find("SQL syntax"), std::string::npos) << MYSQLERROR(h_).text();
  EXPECT_EQ(MYSQLSTORERESULT(h_).asInt(), 0);
  // A statement that succeeds clears the number and the message the refused one left behind, as
  // the last two checks show. Its result is stored and freed so that no rows stay on the
  // connection.
  EXPECT_TRUE(Exec("SELECT 1"));
  MYSQLFREERESULT(MYSQLSTORERESULT(h_));
  EXPECT_EQ(MYSQLGETERRNO(h_).asInt(), 0);
  EXPECT_EQ(MYSQLERROR(h_).text(), "");
}

TEST_F(Statements, SelectDatabase) {
  EXPECT_EQ(MYSQLSELECTDB(h_, Value("quellar_client_no_such_db")).asInt(), 1);
  EXPECT_EQ(MYSQLGETERRNO(h_).asInt(), kUnknownDatabase);
  EXPECT_EQ(MYSQLSELECTDB(h_, Value()).asInt(), 1) << "a name that is no text";
  // The status alone would not show that the switch took place, so the server is asked which
  // database is current.
  ASSERT_EQ(MYSQLSELECTDB(h_, Value(database())).asInt(), 0);
  const Value res = Store("SELECT DATABASE()");
  EXPECT_EQ(Texts(MYSQLFETCHROW(res)), std::vector<std::string>{database()});
}

TEST_F(Statements, CommitAndRollback) {
  // InnoDB is named because the test needs a transactional engine: in one without transactions the
  // rollback would leave row 1 in the table.
  ASSERT_TRUE(Exec("CREATE TABLE tx (id INT) ENGINE=InnoDB"));
  // With autocommit on, the first INSERT would be committed at once and there would be nothing to
  // roll back.
  ASSERT_TRUE(Exec("SET autocommit = 0"));
  ASSERT_TRUE(Exec("INSERT INTO tx VALUES (1)"));
  EXPECT_EQ(MYSQLROLLBACK(h_).asInt(), 0);
  ASSERT_TRUE(Exec("INSERT INTO tx VALUES (2)"));
  EXPECT_EQ(MYSQLCOMMIT(h_).asInt(), 0);
  ASSERT_TRUE(Exec("SET autocommit = 1"));

  // Another connection does not see this one's open transaction, so it finds the committed row 2
  // and not row 1, which was rolled back.
  const Value other = Connect(Value(server_.password), Value(server_.port), Value(database()));
  const Value res = Store(other, "SELECT id FROM tx");
  EXPECT_EQ(MYSQLNUMROWS(res).asInt(), 1);
  EXPECT_EQ(Texts(MYSQLFETCHROW(res)), std::vector<std::string>{"2"});
  MYSQLCLOSE(other);
}

// Rows found, not rows changed: an UPDATE that writes the values a row holds
// found it.
TEST_F(Statements, MatchedRowsCountRowsFoundNotChanged) {
  ASSERT_TRUE(Exec("CREATE TABLE m (id INT NOT NULL PRIMARY KEY, v INT NULL)"));
  ASSERT_TRUE(Exec("INSERT INTO m VALUES (1, 5), (2, 5), (3, 6)"));
  struct Case {
    const char* statement;
    long long matched;
  };
  // The order matters, since the cases share the table. The first finds rows 1 and 2 and leaves
  // them as they are, the second moves row 3 from 6 to 7, and the last therefore finds just rows 1
  // and 2 with a 5.
  const Case cases[] = {
      {"UPDATE m SET v = 5 WHERE v = 5", 2},  // changes nothing
      {"UPDATE m SET v = 7 WHERE id = 3", 1}, {"UPDATE m SET v = 7 WHERE id = 9", 0},
      {"DELETE FROM m WHERE id = 9", 0},      {"DELETE FROM m WHERE v = 5", 2},
  };
  // The server's messages in another language word the count differently.
  for (const char* messages : {"en_US", "de_DE"}) {
    ASSERT_TRUE(Exec(std::string("SET SESSION lc_messages = '") + messages + "'"));
    // The cases change and delete rows, so the table is filled afresh and both languages start
    // from the same three rows.
    ASSERT_TRUE(Exec("DELETE FROM m"));
    ASSERT_TRUE(Exec("INSERT INTO m VALUES (1, 5), (2, 5), (3, 6)"));
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(messages) + ": " + c.statement);
      ASSERT_TRUE(Exec(c.statement));
      EXPECT_EQ(MYSQLMATCHEDROWS(h_), Value(c.matched));
    }
  }
  EXPECT_EQ(MYSQLMATCHEDROWS(Value(0)), Value(0));
}

// The results of a procedure after its first: each is read and freed, and
// the connection takes the next statement.
TEST_F(Statements, FurtherResultsAreFreed) {
  ASSERT_TRUE(Exec("CREATE PROCEDURE twice() BEGIN SELECT 1; SELECT 2; END"));
  ASSERT_TRUE(Exec("CALL twice()"));
  MYSQLFREERESULT(MYSQLSTORERESULT(h_));
  // Still waiting here are the rows of SELECT 2 and the closing status of the CALL itself. Left
  // unread, they would block the SELECT 3 that follows.
  EXPECT_EQ(MYSQLFREENEXTRESULTS(h_), Value(0));
  EXPECT_EQ(Texts(MYSQLFETCHROW(Store("SELECT 3"))), std::vector<std::string>{"3"});
  EXPECT_EQ(MYSQLFREENEXTRESULTS(h_), Value(0)) << "nothing further";
  EXPECT_EQ(MYSQLFREENEXTRESULTS(Value(0)), Value(0));
}

// A connection killed by the server: the library's own answer to the next
// statement is -1, which callers that test for a result above 0 would take
// for success; the client call answers 1.
TEST_F(Statements, DroppedConnectionFailsAboveZero) {
  // A second connection is the one killed, so that h_ stays alive to send the KILL.
  const Value victim = Connect();
  const Value id = Store(victim, "SELECT CONNECTION_ID()");
  const std::string victimId = MYSQLFETCHROW(id).at(1).text();
  ASSERT_TRUE(Exec("KILL " + victimId));

  EXPECT_EQ(MYSQLQUERY(victim, Value("SELECT 1"), Value(8)).asInt(), 1);
  // The number is put to IsConnectionLost instead of being compared with one fixed code, as a loss
  // can be reported under more than one.
  const int number = static_cast<int>(MYSQLGETERRNO(victim).asInt());
  EXPECT_TRUE(IsConnectionLost(number)) << number << " " << MYSQLERROR(victim).text();
  // The second try would succeed if the client quietly reconnected.
  EXPECT_EQ(MYSQLQUERY(victim, Value("SELECT 1"), Value(8)).asInt(), 1) << "and stays failed";
  EXPECT_NE(MYSQLPING(victim).asInt(), 0);
  MYSQLCLOSE(victim);
}

}  // namespace
}  // namespace quellar::test

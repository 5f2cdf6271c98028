/*
 * Gives each test a server connection and a scratch database, and takes both away afterwards.
 * SetUp connects before it makes and selects the database, and its assertions stop it at the first
 * failure with the server's message. Store runs a query through Exec and records the result, which
 * TearDown frees before it drops the database and closes the handle. Texts and Kinds turn a row
 * array, counted from 1, into plain values to compare.
 */
#include "tests/client/client_fixture.h"

#include <unistd.h>

#include "quellar/core/text.h"

namespace quellar::test {

void ClientTest::SetUp() {
  server_ = TestServer::FromEnvironment();
  const std::string suite = ::testing::UnitTest::GetInstance()->current_test_suite()->name();
  database_ = "quellar_client_" + Lower(suite) + "_" + std::to_string(getpid());
  h_ = Connect();
  ASSERT_EQ(MYSQLGETERRNO(h_).asInt(), 0) << MYSQLERROR(h_).text();
  ASSERT_TRUE(Exec("DROP DATABASE IF EXISTS " + database_));
  ASSERT_TRUE(Exec("CREATE DATABASE " + database_));
  ASSERT_EQ(MYSQLSELECTDB(h_, Value(database_)).asInt(), 0) << MYSQLERROR(h_).text();
}

void ClientTest::TearDown() {
  for (const Value& res : results_) MYSQLFREERESULT(res);
  // A test may have closed or lost the connection; a new one is then opened so that the database
  // can still be dropped.
  if (MYSQLPING(h_).asInt() != 0) {
    MYSQLCLOSE(h_);
    h_ = Connect();
  }
  EXPECT_TRUE(Exec("DROP DATABASE IF EXISTS " + database_));
  MYSQLCLOSE(h_);
}

Value ClientTest::Connect(const Value& password, const Value& port, const Value& db) const {
  return MYSQLCONNECT(Value(server_.host), Value(server_.user), password, port, Value(), db);
}

Value ClientTest::Connect() const { return Connect(Value(server_.password), Value(server_.port)); }

::testing::AssertionResult ClientTest::Exec(const Value& h, const std::string& sql) {
  const Value status = MYSQLQUERY(h, Value(sql), Value(static_cast<int>(sql.size())));
  if (status == Value(0)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << sql << "\n  gave " << status.str() << ": " << MYSQLGETERRNO(h).str() << " "
                                       << MYSQLERROR(h).text();
}

Value ClientTest::Store(const Value& h, const std::string& sql) {
  if (const ::testing::AssertionResult ran = Exec(h, sql); !ran) {
    ADD_FAILURE() << ran.message();
    return Value(0);
  }
  const Value res = MYSQLSTORERESULT(h);
  if (res == Value(0)) {
    ADD_FAILURE() << sql << "\n  stored no result: " << MYSQLERROR(h).text();
  } else {
    // TearDown frees what is listed here, so a test must not free a result it got from Store.
    results_.push_back(res);
  }
  return res;
}

std::vector<std::string> Texts(const Value& array) {
  std::vector<std::string> texts;
  for (size_t i = 1; i <= array.size(); ++i) texts.push_back(array.at(i).text());
  return texts;
}

std::string Kinds(const Value& array) {
  std::string kinds;
  for (size_t i = 1; i <= array.size(); ++i) kinds += array.at(i).code();
  return kinds;
}

}  // namespace quellar::test

// Handles that are no live handle of their kind: every call answers them as
// it answers handle 0, and leaves the live connections and results alone.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/client/client_fixture.h"

namespace quellar::test {
namespace {

using Handles = ClientTest;

struct Invalid {
  std::string name;
  Value handle;
};

// Made fresh for each test: live and dead handles of both kinds, and values
// that no call ever hands out.
class InvalidHandles : public ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    ASSERT_TRUE(Exec("CREATE TABLE t (id INT)"));
    ASSERT_TRUE(Exec("INSERT INTO t VALUES (1), (2)"));
    // Store hands this result to the fixture for freeing, so the tests must leave it alive.
    liveResult_ = Store("SELECT id FROM t ORDER BY id");

    // The Value keeps its number after the close, which makes it a dead handle that was once
    // valid.
    const Value closed = Connect();
    MYSQLCLOSE(closed);
    ASSERT_TRUE(Exec("SELECT 1"));
    // Fetched without Store, which would put the handle on the list that tear-down frees, although
    // it is freed here already.
    const Value freed = MYSQLSTORERESULT(h_);
    MYSQLFREERESULT(freed);

    // The fraction lies half a step above a live handle: if h_ is 5, it is 5.5, and it must not be
    // cut down to 5. The huge value, 2 to the power of 62, does not fit into 32 bits.
    common_ = {
        {"0", Value(0)},
        {"NIL", Value()},
        {"text", Value("1")},
        {"logical", Value(true)},
        {"negative", Value(-3)},
        {"fraction", Value::Real(h_.asDouble() + 0.5, 1)},
        {"invented", Value(987654321)},
        {"huge", Value(Number::Integer(int64_t{1} << 62))},
    };
    connections_ = common_;
    connections_.push_back({"closed connection", closed});
    // A live handle of the other kind is just as invalid here: a result cannot stand in for a
    // connection, nor a connection for a result.
    connections_.push_back({"result handle", liveResult_});
    results_ = common_;
    results_.push_back({"freed result", freed});
    results_.push_back({"connection handle", h_});
  }

  // Seeking first makes the check independent of earlier fetches. Offsets count from 0, so offset
  // 1 is the second row, with id 2.
  void ExpectLiveHandlesUntouched() {
    EXPECT_EQ(MYSQLPING(h_).asInt(), 0);
    MYSQLDATASEEK(liveResult_, Value(1));
    EXPECT_EQ(Texts(MYSQLFETCHROW(liveResult_)), std::vector<std::string>{"2"});
  }

  // This results_ is a different member from the private one in ClientTest, which lists the
  // results to be freed.
  std::vector<Invalid> common_, connections_, results_;
  Value liveResult_;
};

TEST_F(InvalidHandles, ConnectionCalls) {
  for (const Invalid& c : connections_) {
    SCOPED_TRACE(c.name);
    const Value& h = c.handle;
    EXPECT_EQ(MYSQLGETERRNO(h).asInt(), 2048);
    EXPECT_EQ(MYSQLERROR(h).text(), "No connection (invalid connection handle)");
    // The answer depends on the call: these two give the error number, ping, commit and rollback
    // give 1, calls that would hand out a result give 0, and the lists come back as empty arrays.
    EXPECT_EQ(MYSQLSELECTDB(h, Value(database())).asInt(), 2048);
    EXPECT_EQ(MYSQLQUERY(h, Value("SELECT 1"), Value(8)).asInt(), 2048);
    EXPECT_EQ(MYSQLSTORERESULT(h).asInt(), 0);
    EXPECT_EQ(MYSQLFIELDCOUNT(h).asInt(), 0);
    EXPECT_EQ(MYSQLPING(h).asInt(), 1);
    EXPECT_EQ(MYSQLCOMMIT(h).asInt(), 1);
    EXPECT_EQ(MYSQLROLLBACK(h).asInt(), 1);
    const Value dbs = MYSQLLISTDBS(h);
    EXPECT_TRUE(dbs.isArray());
    EXPECT_EQ(dbs.size(), 0u);
    const Value tables = MYSQLLISTTBLS(h, Value("%"));
    EXPECT_TRUE(tables.isArray());
    EXPECT_EQ(tables.size(), 0u);
    EXPECT_EQ(MYSQLLISTFIELDS(h, Value("t")).asInt(), 0);
    EXPECT_EQ(MYSQLESCAPE(Value("a'b"), h).text(), "a\\'b") << "escaped as VAL2ESCAPE escapes";
    const NativeConnection native = NativeConnectionOf(h);
    EXPECT_EQ(native.library, nullptr);
    EXPECT_EQ(native.mysql, nullptr);
    // One of the handles is the live result, so this close must not free it; the check after the
    // loop fetches from it to make sure.
    EXPECT_TRUE(MYSQLCLOSE(h).isNil());
  }
  ExpectLiveHandlesUntouched();
}

// The connection object answers the C API of the library it came from, and
// the handle goes on working after the caller's own calls.
TEST_F(Handles, TheNativeConnectionIsTheHandlesOwn) {
  const NativeConnection native = NativeConnectionOf(h_);
  ASSERT_NE(native.library, nullptr);
  ASSERT_NE(native.mysql, nullptr);
  using Query = int (*)(st_mysql*, const char*, unsigned long);
  using Ping = int (*)(st_mysql*);
  // Looked up in the handle's own library, because a connection object may only be passed to
  // functions of the library that made it.
  const auto query = reinterpret_cast<Query>(dlsym(native.library, "mysql_real_query"));
  const auto ping = reinterpret_cast<Ping>(dlsym(native.library, "mysql_ping"));
  ASSERT_NE(query, nullptr);
  ASSERT_NE(ping, nullptr);
  EXPECT_EQ(ping(native.mysql), 0);
  const std::string sql = "CREATE TABLE native (id INT)";
  EXPECT_EQ(query(native.mysql, sql.data(), sql.size()), 0);
  // The table was made through the native call without naming a database, so finding it here shows
  // that both ways use the same session.
  ASSERT_TRUE(Exec("INSERT INTO native VALUES (7)"));
  EXPECT_EQ(Texts(MYSQLFETCHROW(Store("SELECT id FROM native"))), std::vector<std::string>{"7"});
}

TEST_F(InvalidHandles, ResultCalls) {
  for (const Invalid& c : results_) {
    SCOPED_TRACE(c.name);
    const Value& res = c.handle;
    EXPECT_EQ(MYSQLNUMROWS(res).asInt(), 0);
    EXPECT_TRUE(MYSQLDATASEEK(res, Value(1)).isNil());
    for (const Value& cells : {Value(), Value(2)}) {
      const Value row = MYSQLFETCHROW(res, cells);
      EXPECT_TRUE(row.isArray());
      EXPECT_EQ(row.size(), 0u);
    }
    const Value structure = MYSQLRESULTSTRUCTURE(res, Value(false), Value(true));
    EXPECT_TRUE(structure.isArray());
    EXPECT_EQ(structure.size(), 0u);
    EXPECT_FALSE(RawFetchRow(res));
    EXPECT_FALSE(RawRowAt(res, 0));
    EXPECT_FALSE(RawCurrentRow(res));
    // The list includes the live connection h_, which must survive being freed as a result; the
    // ping after the loop shows that it does.
    EXPECT_TRUE(MYSQLFREERESULT(res).isNil());
  }
  ExpectLiveHandlesUntouched();
}

// Each round closes its handles before the next one opens, which gives a number the chance to come
// back. h joins the list before res is compared, so a result may not share its connection's number
// either: six handles, all different.
TEST_F(Handles, HandlesArePositiveAndNeverReused) {
  std::vector<long long> seen;
  for (int i = 0; i < 3; ++i) {
    const Value h = Connect();
    ASSERT_TRUE(Exec(h, "SELECT 1"));
    const Value res = MYSQLSTORERESULT(h);
    for (const Value& v : {h, res}) {
      EXPECT_GT(v.asInt(), 0);
      for (long long old : seen) EXPECT_NE(v.asInt(), old);
      seen.push_back(v.asInt());
    }
    MYSQLFREERESULT(res);
    MYSQLCLOSE(h);
  }
}

}  // namespace
}  // namespace quellar::test

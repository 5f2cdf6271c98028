// Streamed results: rows read from the connection as they arrive, with the
// same cells as a stored result; the connection busy until they end or are
// freed; a loss or a server error part-way told apart from the end.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "quellar/client/search.h"
#include "tests/client/client_fixture.h"
#include "tests/support/loss_proxy.h"

namespace quellar::test {
namespace {

using Streams = ClientTest;
using namespace std::string_literals;

// This number comes from the client library, not the server: a command was sent while rows of an
// earlier one were still unread.
constexpr int kOutOfSync = 2014;

// Every cell of every row: NULL apart from '', the exact bytes.
std::vector<std::string> Cells(const Value& res, bool streamed) {
  std::vector<std::string> cells;
  while (const RawRow row = RawFetchRow(res)) {
    // The bytes are copied out at once, because the raw cells are only views and the next fetch
    // may reuse their room.
    for (size_t i = 0; i < row.size(); ++i) cells.push_back(row[i].isNull() ? "<NULL>" : std::string(row[i].bytes()));
    // The state is still kComing after the last row as well: the end is known only once a further
    // fetch finds nothing.
    if (streamed) {
      EXPECT_EQ(RawRowsState(res), RowsState::kComing);
    }
  }
  return cells;
}

// Gives 0 when the statement is refused or no result starts. Otherwise the rows stay on the
// connection, and the caller must read them to the end or free the result before sending another
// statement on h.
Value Stream(const Value& h, const std::string& sql) {
  if (!ClientTest::Exec(h, sql)) return Value(0);
  return MYSQLUSERESULT(h);
}

TEST_F(Streams, SameCellsAndDescriptorsAsStored) {
  ASSERT_TRUE(Exec("CREATE TABLE t (id INT PRIMARY KEY, v VARBINARY(300) NULL, d DECIMAL(20,6), b BIT(9), m TEXT)"));
  // A fixed seed gives the same random numbers on each run, so a failure can be repeated.
  std::mt19937 random(33);
  std::string insert = "INSERT INTO t VALUES ";
  for (int i = 1; i <= 500; ++i) {
    std::string bytes;
    // Lengths run from 0 to 299, within the column's 300, and the bytes take in zero, quotes and
    // backslashes.
    for (size_t n = random() % 300; n > 0; --n) bytes += static_cast<char>(random() % 256);
    std::string hex;
    // Hex carries any byte without escaping: 0xAF gives index 10, an A, and then 15, an F. The
    // unsigned char matters, since a negative char would give a negative index.
    for (unsigned char c : bytes) hex += "0123456789ABCDEF"[c >> 4], hex += "0123456789ABCDEF"[c & 15];
    // Each seventh v is NULL and each fifth m is empty, so row 35 has both side by side. The
    // number for b stays below 512 and so fits its 9 bits.
    insert += (i > 1 ? ","s : ""s) + "(" + std::to_string(i) + "," + (i % 7 == 0 ? "NULL"s : "X'" + hex + "'") + "," +
              std::to_string(static_cast<int>(random() % 2000000) - 1000000) + ".25," + std::to_string(random() % 512) +
              "," + (i % 5 == 0 ? "''"s : "REPEAT('m', " + std::to_string(random() % 2000) + ")") + ")";
  }
  ASSERT_TRUE(Exec(insert));
  const std::string query = "SELECT * FROM t ORDER BY id";
  // The stored result is read first and whole, which leaves the connection free to stream the same
  // query afterwards.
  const Value stored = Store(query);
  const std::vector<std::string> expected = Cells(stored, false);
  const Value structure = MYSQLRESULTSTRUCTURE(stored);

  const Value res = Stream(h_, query);
  ASSERT_NE(res, Value(0)) << MYSQLERROR(h_).text();
  EXPECT_EQ(RawRowsState(res), RowsState::kComing);
  EXPECT_EQ(MYSQLNUMROWS(res).asInt(), 0) << "no row read yet";
  const Value described = MYSQLRESULTSTRUCTURE(res);
  ASSERT_EQ(described.size(), structure.size());
  for (size_t c = 1; c <= structure.size(); ++c) {
    for (size_t e = kFieldName; e <= kFieldLetter; ++e) {
      SCOPED_TRACE("column " + std::to_string(c) + " element " + std::to_string(e));
      // Only the stored result has seen every value.
      if (e == kFieldMaxLength)
        EXPECT_EQ(described.at(c).at(e).asInt(), 0);
      else
        EXPECT_TRUE(described.at(c).at(e).exactEquals(structure.at(c).at(e)));
    }
  }
  EXPECT_EQ(Cells(res, true), expected);
  EXPECT_EQ(RawRowsState(res), RowsState::kEnded);
  EXPECT_EQ(RawStreamError(res), 0u);
  EXPECT_EQ(MYSQLNUMROWS(res).asInt(), 500) << "the count once the rows have ended";
  EXPECT_FALSE(RawFetchRow(res)) << "the end stays the end";
  // The result has not been freed yet, so it is reaching the end that releases the connection.
  EXPECT_TRUE(Exec("DO 1")) << "read to its end, the result leaves the connection free";
  MYSQLFREERESULT(res);
  EXPECT_EQ(RawRowsState(res), RowsState::kNone);
}

TEST_F(Streams, TextRowsMoveOnlyForward) {
  ASSERT_TRUE(Exec("CREATE TABLE t (id INT, name VARCHAR(10) NULL)"));
  ASSERT_TRUE(Exec("INSERT INTO t VALUES (1, 'one'), (2, NULL), (3, 'three')"));
  const Value res = Stream(h_, "SELECT id, name FROM t ORDER BY id");
  EXPECT_EQ(Texts(MYSQLFETCHROW(res)), (std::vector<std::string>{"1", "one"}));
  // The row fetched last again, while the library holds it; anything further
  // back or beyond the next row: no row, and the rows stay where they are.
  struct Case {
    int offset;
    std::string kinds;
  };
  // Row 0 is the current row throughout. Offset 5 lies beyond the next row and -1 before the
  // first, and the closing 0 shows that neither refused seek moved the stream.
  for (const Case& c : {Case{0, "CC"}, Case{5, "UU"}, Case{-1, "UU"}, Case{0, "CC"}}) {
    SCOPED_TRACE(c.offset);
    MYSQLDATASEEK(res, Value(c.offset));
    EXPECT_EQ(Kinds(MYSQLFETCHROW(res)), c.kinds);
    // Cast to uint64_t, -1 becomes the largest offset there is, so the raw call finds no row there
    // either.
    EXPECT_EQ(static_cast<bool>(RawRowAt(res, static_cast<uint64_t>(c.offset))), c.kinds == "CC");
  }
  // Offset 1 is the row after the current one, so this reads it from the connection. Row 1 is then
  // current, which makes the seek to 2 below a single step forward again.
  const RawRow second = RawRowAt(res, 1);
  ASSERT_TRUE(second) << "the next row's offset goes on";
  EXPECT_TRUE(second[1].isNull());
  MYSQLDATASEEK(res, Value(2));
  EXPECT_EQ(Texts(MYSQLFETCHROW(res)), (std::vector<std::string>{"3", "three"}));
  // The current row does hold a 3 in its first column, so a search that looked at it would not
  // answer 0.
  EXPECT_EQ(MYFIND(res, Value::NewArray({Value(1)}), Value::NewArray({Value("3")})).asInt(), 0)
      << "a streamed result is not searched";
  EXPECT_EQ(Kinds(MYSQLFETCHROW(res)), "UU");
  EXPECT_EQ(RawRowsState(res), RowsState::kEnded);
  // A stored result can read its last row again after the end; a streamed one cannot.
  EXPECT_FALSE(RawRowAt(res, 2)) << "the end took the last row's room";
  MYSQLFREERESULT(res);
}

TEST_F(Streams, ConnectionBusyUntilEndOrFree) {
  // The repeated letters alone come to 4,000,000 bytes, so plenty is still unread when the result
  // is freed.
  const std::string rows = "SELECT seq, REPEAT('x', 200) FROM seq_1_to_20000";
  for (const bool readSome : {false, true}) {
    SCOPED_TRACE(readSome ? "freed part-way" : "freed before the first row");
    const Value res = Stream(h_, rows);
    ASSERT_NE(res, Value(0));
    if (readSome) {
      ASSERT_TRUE(RawFetchRow(res));
    }
    EXPECT_EQ(MYSQLQUERY(h_, Value("DO 1"), Value(4)).asInt(), 1);
    EXPECT_EQ(MYSQLGETERRNO(h_).asInt(), kOutOfSync);
    EXPECT_EQ(MYSQLSTORERESULT(h_), Value(0));
    ASSERT_TRUE(RawFetchRow(res)) << "the refused statement leaves the rows as they were";
    MYSQLFREERESULT(res);  // reads and drops the rest
    // Rows left over from the stream would make this statement fail as out of sync.
    const Value after = Store("SELECT 'next'");
    ASSERT_NE(after, Value(0));
    EXPECT_EQ(Texts(MYSQLFETCHROW(after)), (std::vector<std::string>{"next"}));
  }
}

TEST_F(Streams, ClosingTheConnectionFreesItsStream) {
  // The test closes a connection of its own, so h_ stays open.
  const Value h = Connect(Value(server_.password), Value(server_.port), Value(database()));
  const Value res = Stream(h, "SELECT seq FROM seq_1_to_50000");
  ASSERT_TRUE(RawFetchRow(res));
  MYSQLCLOSE(h);
  // A stored result outlives its connection, but a streamed one still needs it for its rows and
  // goes with it.
  EXPECT_EQ(RawRowsState(res), RowsState::kNone);
  EXPECT_FALSE(RawFetchRow(res));
  MYSQLFREERESULT(res);  // already gone: nothing happens
}

TEST_F(Streams, ServerErrorPartWayIsNoEnd) {
  // The 700th row's subquery gives two rows: the server has sent the rows
  // before it when it stops the statement with 1242.
  const Value res =
      Stream(h_, "SELECT seq, IF(seq = 700, (SELECT 1 UNION SELECT 2), seq) FROM seq_1_to_2000 ORDER BY seq");
  ASSERT_NE(res, Value(0)) << MYSQLERROR(h_).text();
  int64_t rows = 0;
  while (RawFetchRow(res)) ++rows;
  EXPECT_LT(rows, 700);
  // A fetch gives no row both at the end and on an error; only the state and the error number tell
  // the two apart.
  EXPECT_EQ(RawRowsState(res), RowsState::kFailed);
  EXPECT_EQ(RawStreamError(res), 1242u);
  EXPECT_EQ(MYSQLGETERRNO(h_).asInt(), 1242);
  MYSQLFREERESULT(res);
  EXPECT_TRUE(Exec("DO 1")) << "the server ended the statement: the connection goes on";
}

// Cut after so many bytes at points all over the rows: each read stops
// early, as a lost connection, never as an end.
TEST_F(Streams, LossPartWayIsNoEnd) {
  LossProxy proxy;
  const std::string query = "SELECT seq, REPEAT('y', 100) FROM seq_1_to_5000";
  proxy.Reset();
  int64_t wholeBytes = 0;
  {
    const Value h = MYSQLCONNECT(Value("127.0.0.1"), Value(server_.user), Value(server_.password), Value(proxy.port()),
                                 Value(), Value(database()));
    ASSERT_EQ(MYSQLGETERRNO(h).asInt(), 0) << MYSQLERROR(h).text();
    // Taken after the login, so that wholeBytes leaves the handshake out and measures the query's
    // own traffic.
    const int64_t before = proxy.Bytes();
    const Value res = Stream(h, query);
    int64_t rows = 0;
    while (RawFetchRow(res)) ++rows;
    ASSERT_EQ(rows, 5000);
    wholeBytes = proxy.Bytes() - before;
    MYSQLFREERESULT(res);
    MYSQLCLOSE(h);
  }
  ASSERT_TRUE(proxy.AwaitIdle());
  // Steps of a seventh give seven cuts. If wholeBytes were 560,000, they would fall at 200, 80,200
  // and so on up to 480,200, the last still short of the whole.
  for (int64_t cut = 200; cut < wholeBytes; cut += wholeBytes / 7) {
    SCOPED_TRACE("cut after " + std::to_string(cut) + " bytes of " + std::to_string(wholeBytes));
    const Value h = MYSQLCONNECT(Value("127.0.0.1"), Value(server_.user), Value(server_.password), Value(proxy.port()),
                                 Value(), Value(database()));
    ASSERT_EQ(MYSQLGETERRNO(h).asInt(), 0) << MYSQLERROR(h).text();
    // Set only once the login has been checked, so that the cut falls in the query's traffic and
    // not in the connect.
    proxy.CutAfterBytes(cut);
    const Value res = Stream(h, query);
    // An early cut can come before the result has begun. There is then no handle to ask for a
    // state, and only the connection holds the error.
    if (res == Value(0)) {
      EXPECT_EQ(MYSQLGETERRNO(h).asInt(), kClientServerLost) << "cut before the first row";
    } else {
      int64_t rows = 0;
      while (RawFetchRow(res)) ++rows;
      EXPECT_LT(rows, 5000);
      EXPECT_EQ(RawRowsState(res), RowsState::kFailed);
      // The result and the connection must both report the loss.
      EXPECT_EQ(RawStreamError(res), static_cast<unsigned>(kClientServerLost));
      EXPECT_EQ(MYSQLGETERRNO(h).asInt(), kClientServerLost);
      MYSQLFREERESULT(res);
    }
    MYSQLCLOSE(h);
    ASSERT_TRUE(proxy.AwaitIdle());
    proxy.Reset();
  }
}

}  // namespace
}  // namespace quellar::test

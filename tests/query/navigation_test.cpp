// Moving over a stored result: positions, flags, the end callbacks, and the
// row read at each position.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/query/query_fixture.h"

namespace quellar::test {
namespace {

// Drives a stored result through sequences of moves and compares position, flags, return value and
// end callbacks after each one. The sequences are tables of Move entries that Check runs on a
// single query, so each step starts where the one before it stopped and reordering entries changes
// what is expected. Watched supplies queries whose callbacks log into calls_. The remaining tests
// read fields after a move, to show that the row contents follow the position.
class NavigationTest : public QueryFixture {
 protected:
  NavigationTest() : QueryFixture("navigation") {}

  void SetUp() override {
    QueryFixture::SetUp();
    Exec("CREATE TABLE t (id INT PRIMARY KEY, name VARCHAR(10))");
    Exec("INSERT INTO t VALUES (1, 'one'), (2, 'two'), (3, 'three')");
    // Checks on errors_ then see only what the test body itself caused.
    errors_.clear();
  }

  /// A query whose end callbacks append "eof" and "bof" to calls_.
  std::shared_ptr<TQuellarQry> Watched(const std::string& statement) {
    auto q = Query(statement);
    // The callback is stored in the query it refers to, so it captures a raw pointer; a shared_ptr
    // would make the query own itself and stay alive. The pointer is also compared with the first
    // argument: any other object logs a different text and fails the comparison of calls.
    q->bEof = Value::NewCallback([this, raw = q.get()](Args& a) {
      calls_.push_back(Arg(a, 0).object().get() == raw ? "eof" : "eof with another argument");
      return Value();
    });
    q->bBof = Value::NewCallback([this, raw = q.get()](Args& a) {
      calls_.push_back(Arg(a, 0).object().get() == raw ? "bof" : "bof with another argument");
      return Value();
    });
    return q;
  }

  std::vector<std::string> calls_;
};

// One step and the state expected after it. For Skip, result is the signed number of rows really
// moved; for the other moves it is the row number reached.
struct Move {
  const char* what;
  std::function<int64_t(TQuellarQry&)> move;
  int64_t result;
  int64_t recNo;
  bool bof, eof;
  std::vector<std::string> calls;
};

void Check(TQuellarQry& q, const std::vector<Move>& moves, std::vector<std::string>& calls) {
  for (const auto& m : moves) {
    SCOPED_TRACE(m.what);
    // Clearing first limits the comparison to the callbacks of this one step.
    calls.clear();
    EXPECT_EQ(m.move(q), m.result);
    EXPECT_EQ(q.RecNo(), m.recNo);
    EXPECT_EQ(q.Bof(), m.bof);
    EXPECT_EQ(q.Eof(), m.eof);
    EXPECT_EQ(calls, m.calls);
  }
}

int64_t Skip(TQuellarQry& q, int n) { return q.Skip(Value(n)); }

TEST_F(NavigationTest, MovesOverThreeRows) {
  auto q = Watched("SELECT * FROM t ORDER BY id");
  // The position stays within 1 to 3, and running off an end is told by a flag. From row 1,
  // Skip(5) stops on row 3, answers 2, sets eof and runs bEof. GoTo(10) also ends on row 3 with
  // eof set, but runs no callback. Skip(2) from row 1 lands exactly on row 3 and leaves eof false.
  // Going back by one from the end gives row 2, because the position was still 3.
  const std::vector<Move> moves = {
      {"top", [](TQuellarQry& q) { return q.GoTop(); }, 1, 1, false, false, {}},
      {"skip back at the top", [](TQuellarQry& q) { return Skip(q, -1); }, 0, 1, true, false, {"bof"}},
      {"bottom", [](TQuellarQry& q) { return q.GoBottom(); }, 3, 3, false, false, {}},
      {"skip past the bottom", [](TQuellarQry& q) { return q.Skip(); }, 0, 3, false, true, {"eof"}},
      {"goto beyond", [](TQuellarQry& q) { return q.GoTo(Value(10)); }, 3, 3, false, true, {}},
      {"goto 0", [](TQuellarQry& q) { return q.GoTo(Value(0)); }, 1, 1, true, false, {}},
      {"skip 5 from row 1", [](TQuellarQry& q) { return Skip(q, 5); }, 2, 3, false, true, {"eof"}},
      {"skip -1 from the end", [](TQuellarQry& q) { return Skip(q, -1); }, -1, 2, false, false, {}},
      {"skip 0", [](TQuellarQry& q) { return Skip(q, 0); }, 0, 2, false, false, {}},
      {"skip -5", [](TQuellarQry& q) { return Skip(q, -5); }, -1, 1, true, false, {"bof"}},
      {"getrow of the current row", [](TQuellarQry& q) { return q.GetRow(); }, 1, 1, false, false, {}},
      {"goto a negative row", [](TQuellarQry& q) { return q.GoTo(Value(-4)); }, 1, 1, true, false, {}},
      {"skip by name", [](TQuellarQry& q) { return q.send("Skip", {Value(2)}).asInt(); }, 2, 3, false, false, {}},
  };
  Check(*q, moves, calls_);
  EXPECT_TRUE(errors_.records().empty());
}

TEST_F(NavigationTest, EveryMoveReadsTheRowAtItsPosition) {
  auto q = Query("SELECT * FROM t ORDER BY id");
  // Pairs of requested row and expected id: 9 is held to the last row, -1 to the first, and the
  // repeated 2 covers a move to the row already current.
  const std::vector<std::pair<int, int64_t>> rows = {{3, 3}, {1, 1}, {2, 2}, {2, 2}, {9, 3}, {-1, 1}};
  for (const auto& [row, id] : rows) {
    SCOPED_TRACE(row);
    q->GoTo(Value(row));
    EXPECT_EQ(q->FieldGet(Value("id")).asInt(), id);
    EXPECT_EQ(q->hOldRow.get(Value("_id")).asInt(), id);
  }
  q->GoTop();
  std::vector<int64_t> walked;
  // Row 3 is collected once: the Skip after it leaves the position at 3 but sets eof, which ends
  // the loop.
  while (!q->Eof()) {
    walked.push_back(q->FieldGet(Value(1)).asInt());
    q->Skip();
  }
  EXPECT_EQ(walked, (std::vector<int64_t>{1, 2, 3}));
}

TEST_F(NavigationTest, AResultWithoutRowsStaysOnRowOneWithBothFlags) {
  auto q = Watched("SELECT * FROM t WHERE id > 100");
  // With no rows, a Skip by a nonzero count runs both callbacks, bEof before bBof, whichever
  // direction was asked for. Skip(0) and the absolute moves run neither.
  const std::vector<Move> moves = {
      {"top", [](TQuellarQry& q) { return q.GoTop(); }, 1, 1, true, true, {}},
      {"bottom", [](TQuellarQry& q) { return q.GoBottom(); }, 1, 1, true, true, {}},
      {"goto", [](TQuellarQry& q) { return q.GoTo(Value(2)); }, 1, 1, true, true, {}},
      {"skip", [](TQuellarQry& q) { return q.Skip(); }, 0, 1, true, true, {"eof", "bof"}},
      {"skip back", [](TQuellarQry& q) { return Skip(q, -1); }, 0, 1, true, true, {"eof", "bof"}},
      {"skip 0", [](TQuellarQry& q) { return Skip(q, 0); }, 0, 1, true, true, {}},
  };
  Check(*q, moves, calls_);
  // Reading a field without a row gives an empty value, 0 for the INT column, and records no
  // error.
  EXPECT_EQ(q->FieldGet(Value("id")).asInt(), 0);
  EXPECT_TRUE(errors_.records().empty());
}

TEST_F(NavigationTest, WithoutAResultEveryMoveReports9014) {
  auto q = Watched("SELECT * FROM t");
  // Standing on row 2 before End shows that the old position does not survive: each move below
  // leaves RecNo at 0.
  q->GoTo(Value(2));
  q->End();
  const std::vector<Move> moves = {
      {"top", [](TQuellarQry& q) { return q.GoTop(); }, 0, 0, false, false, {}},
      {"skip", [](TQuellarQry& q) { return q.Skip(); }, 0, 0, false, false, {}},
      {"bottom", [](TQuellarQry& q) { return q.GoBottom(); }, 0, 0, false, false, {}},
      {"goto", [](TQuellarQry& q) { return q.GoTo(Value(1)); }, 0, 0, false, false, {}},
  };
  Check(*q, moves, calls_);
  // One error for each of the four moves.
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>(4, Internal(kErrNoResult)));

  // A statement without result set holds none either; the flags stay.
  auto insert = Watched("INSERT INTO t VALUES (4, 'four')");
  // Unlike the ended query above, which has both flags false, this one has both set; still no
  // callback runs, because the move is refused.
  EXPECT_EQ(insert->Skip(Value(-2)), 0);
  EXPECT_TRUE(insert->Bof());
  EXPECT_TRUE(insert->Eof());
  EXPECT_TRUE(calls_.empty());
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{Internal(kErrNoResult)});
}

TEST_F(NavigationTest, AMoveDiscardsUnsavedEdits) {
  auto q = Watched("SELECT * FROM t ORDER BY id");
  q->GoTo(Value(2));
  ASSERT_TRUE(q->FieldPut(Value("name"), Value("edited")).isText());
  EXPECT_EQ(q->FieldGet(Value("name")).text().substr(0, 6), "edited");
  // Skip(0) goes nowhere but reads row 2 again, and that is enough to drop the edit.
  EXPECT_EQ(q->Skip(Value(0)), 0);
  EXPECT_EQ(q->FieldGet(Value("name")).text().substr(0, 3), "two");
  EXPECT_TRUE(calls_.empty());
}

}  // namespace
}  // namespace quellar::test

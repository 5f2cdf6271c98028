// Paging over tables of several sizes: the page arithmetic, the count asked
// at every move, the statements run, the direction told to bOnChangePage, and
// what a move does when the count cannot be obtained.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "quellar/client/client.h"
#include "tests/schema/schema_fixture.h"

namespace quellar::test {
namespace {

// The tests compare the statements sent with these exact texts, so the two go together: the count
// is the statement with its columns replaced and its ORDER BY dropped.
const std::string kStatement = "SELECT * FROM pages ORDER BY id";
const std::string kCount = "SELECT count(*) FROM pages";

// Queries run on srv_, while inspector_ changes or reads the table behind the query's back. The
// statements of inspector_ do not show in sent_, so a test can alter rows and still compare sent_
// with exactly what a page move ran.
class PagingTest : public SchemaFixture {
 protected:
  void SetUp() override {
    SchemaFixture::SetUp();
    // The second connection changes the table between page moves.
    ASSERT_TRUE(inspector_->SelectDB(Value(Database())));
  }

  /// pages: the ids 1 to `rows`; a query over it in id order, with
  /// bOnChangePage recording its arguments.
  std::shared_ptr<TQuellarQry> Pages(int rows) {
    // A plain CREATE fails if the table is still there, so a test that calls Pages in a loop drops
    // the table first.
    EXPECT_TRUE(srv_->SqlQuery("CREATE TABLE pages (id int PRIMARY KEY)"));
    if (rows > 0) {
      // The seq_1_to_N table comes from MariaDB's sequence engine. Zero rows skips it, since a
      // sequence from 1 to 0 counts down and would not be empty.
      EXPECT_TRUE(srv_->SqlQuery("INSERT INTO pages SELECT seq FROM seq_1_to_" + std::to_string(rows)));
    }
    auto q = srv_->Query(kStatement);
    q->bOnChangePage = Value::NewCallback([this](Args& a) {
      told_.push_back(Arg(a, 0));
      return Value();
    });
    // What the setup and the first load sent or reported is forgotten here, so the tests see the
    // effects of their own calls alone.
    sent_.clear();
    told_.clear();
    errors_.clear();
    return q;
  }
  /// What the query's members say of its page: "page/max pages, limit, rows".
  static std::string Members(const TQuellarQry& q) {
    // cLimit holds a comma of its own: page 2 of 3 at offset 100 with 100 rows a page, over 250
    // rows, reads "2/3, 100,100, 250".
    return Text(q.nCurrentPage) + "/" + Text(q.nMaxPages) + ", " + q.cLimit + ", " + Text(q.nTotalRows);
  }
  // A member not set yet goes through str() and shows as NIL, which is how the tests recognise a
  // query without paging.
  static std::string Text(const Value& n) { return n.isNumber() ? n.number().plain() : n.str(); }

  std::vector<Value> told_;  ///< the arguments bOnChangePage was called with
};

enum class Move { kSetPages, kNext, kPrev, kFirst, kLast, kGoTo };

// One move and the state expected after it; limit is the offset, the first number of the LIMIT
// clause. The steps of a case build on each other, since they all run on the same query.
struct Step {
  Move move;
  int arg;  // count of NextPage and PrevPage (0: none given), page of GoToPage
  int page, limit, maxPages;
  Value told;  // bOnChangePage's argument; NIL: not called
};

// A step of 100 is passed to SetPages as no argument, so the cases with that step also check the
// default page size.
struct Case {
  const char* what;
  int rows, step;
  std::vector<Step> steps;
};

// The argument of bOnChangePage is false for a move forward and true for one backward. These
// constants must stay above kCases, which copies them while the file's globals are initialized in
// order.
const Value kForward(false);
const Value kBackward(true);
const Value kNotTold;

// The last page is filled by pulling its offset back: 250 rows by 100 give 0, 100 and then 150,
// not 200. PrevPage steps back from that offset, so page 2 is then at 50, while GoToPage(2) puts
// it at 100. With 20 rows by 7 the last offset is 13 and the one before it 6. A direction is told
// even when the page stays the same, as for NextPage on the last page; GoToPage to the current
// page tells nothing.
const Case kCases[] = {
    {"250 rows, step 100",
     250,
     100,
     {{Move::kSetPages, 0, 1, 0, 3, kNotTold},
      {Move::kNext, 0, 2, 100, 3, kForward},
      {Move::kNext, 0, 3, 150, 3, kForward},
      {Move::kPrev, 0, 2, 50, 3, kBackward},
      {Move::kPrev, 0, 1, 0, 3, kBackward}}},
    {"300 rows, step 100",
     300,
     100,
     {{Move::kSetPages, 0, 1, 0, 3, kNotTold},
      {Move::kNext, 0, 2, 100, 3, kForward},
      {Move::kNext, 0, 3, 200, 3, kForward},
      {Move::kNext, 0, 3, 200, 3, kForward}}},
    {"50 rows, step 100",
     50,
     100,
     {{Move::kSetPages, 0, 1, 0, 1, kNotTold},
      {Move::kNext, 0, 1, 0, 1, kForward},
      {Move::kPrev, 0, 1, 0, 1, kBackward}}},
    {"no rows",
     0,
     100,
     {{Move::kSetPages, 0, 1, 0, 0, kNotTold},
      {Move::kNext, 0, 1, 0, 0, kForward},
      {Move::kLast, 0, 1, 0, 0, kForward},
      {Move::kGoTo, 3, 1, 0, 0, kForward},
      {Move::kPrev, 0, 1, 0, 0, kBackward}}},
    {"moves of several pages",
     250,
     100,
     {{Move::kSetPages, 0, 1, 0, 3, kNotTold},
      {Move::kNext, 5, 3, 150, 3, kForward},
      {Move::kPrev, 1, 2, 50, 3, kBackward},
      {Move::kPrev, 5, 1, 0, 3, kBackward},
      {Move::kNext, 2, 3, 150, 3, kForward}}},
    {"first and last pages",
     250,
     100,
     {{Move::kSetPages, 0, 1, 0, 3, kNotTold},
      {Move::kFirst, 0, 1, 0, 3, kBackward},
      {Move::kLast, 0, 3, 150, 3, kForward},
      {Move::kLast, 0, 3, 150, 3, kForward},
      {Move::kFirst, 0, 1, 0, 3, kBackward}}},
    {"going to pages",
     250,
     100,
     {{Move::kSetPages, 0, 1, 0, 3, kNotTold},
      {Move::kGoTo, 3, 3, 150, 3, kForward},
      {Move::kGoTo, 3, 3, 150, 3, kNotTold},
      {Move::kGoTo, 1, 1, 0, 3, kBackward},
      {Move::kGoTo, 2, 2, 100, 3, kForward}}},
    {"20 rows, step 7",
     20,
     7,
     {{Move::kSetPages, 0, 1, 0, 3, kNotTold},
      {Move::kNext, 0, 2, 7, 3, kForward},
      {Move::kNext, 0, 3, 13, 3, kForward},
      {Move::kPrev, 0, 2, 6, 3, kBackward},
      {Move::kPrev, 0, 1, 0, 3, kBackward}}},
    {"3 rows, step 1",
     3,
     1,
     {{Move::kSetPages, 0, 1, 0, 3, kNotTold},
      {Move::kLast, 0, 3, 2, 3, kForward},
      {Move::kPrev, 2, 1, 0, 3, kBackward},
      {Move::kGoTo, 2, 2, 1, 3, kForward}}},
};

TEST_F(PagingTest, PageSequencesOverTablesOfSeveralSizes) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(srv_->SqlQuery("DROP TABLE IF EXISTS pages"));
    auto q = Pages(c.rows);
    int n = 0;
    for (const Step& s : c.steps) {
      SCOPED_TRACE("step " + std::to_string(++n));
      sent_.clear();
      told_.clear();
      // An arg of 0 becomes NIL, so NextPage and PrevPage run with their default count.
      const Value count = s.arg > 0 ? Value(s.arg) : Value();
      const int before = static_cast<int>(q->nCurrentPage.asInt());
      switch (s.move) {
        case Move::kSetPages:
          q->SetPages(c.step == 100 ? Value() : Value(c.step));
          break;
        case Move::kNext:
          q->NextPage(count);
          break;
        case Move::kPrev:
          q->PrevPage(count);
          break;
        case Move::kFirst:
          q->FirstPage();
          break;
        case Move::kLast:
          q->LastPage();
          break;
        case Move::kGoTo:
          q->GoToPage(Value(s.arg));
          break;
      }
      const std::string limit = std::to_string(s.limit) + "," + std::to_string(c.step);
      EXPECT_EQ(Members(*q), std::to_string(s.page) + "/" + std::to_string(s.maxPages) + ", " + limit + ", " +
                                 std::to_string(c.rows));
      EXPECT_EQ(q->nCurrentLimit.asInt(), s.limit);
      EXPECT_EQ(q->nPageStep.asInt(), c.step);
      EXPECT_EQ(q->cQuery, kStatement + " LIMIT " + limit);
      // GoToPage to the page already shown returns before the count, so neither of the two
      // statements is expected.
      const bool stays = s.move == Move::kGoTo && s.arg == before;
      // The order matters: the count has to come first, because the offset in the page's statement
      // is clamped by it. cQuery is read after the move and so holds the new LIMIT.
      const std::vector<std::string> ran = {kCount, q->cQuery};
      EXPECT_EQ(sent_, stays ? std::vector<std::string>() : ran);
      EXPECT_EQ(told_, s.told.isNil() ? std::vector<Value>{} : std::vector<Value>{s.told});
      // The page loaded: the cursor stays on the page's first row.
      EXPECT_EQ(q->LastRec(), std::max(0, std::min(c.step, c.rows - s.limit)));
      // The ids run from 1 without gaps, so the first row of a page has the id one above its
      // offset. An empty page has no field to read.
      if (c.rows > 0) {
        EXPECT_EQ(q->FieldGet(Value("id")).asInt(), s.limit + 1);
      }
    }
    EXPECT_TRUE(q->lPagination);
    EXPECT_TRUE(errors_.records().empty());
    q->End();
  }
}

// Every move from the last page of a table emptied since settles on the
// empty first page, as a move on a table that had no rows does.
TEST_F(PagingTest, AMoveOnAnEmptiedTableShowsTheEmptyFirstPage) {
  // GoToPage(5) is absent because the query stands on page 5, where that call does nothing; 2 and
  // 9 cover a page below and one above the old count.
  const std::vector<std::pair<const char*, std::function<void(TQuellarQry&)>>> moves = {
      {"PrevPage", [](TQuellarQry& q) { q.PrevPage(); }},
      {"PrevPage(2)", [](TQuellarQry& q) { q.PrevPage(Value(2)); }},
      {"NextPage", [](TQuellarQry& q) { q.NextPage(); }},
      {"FirstPage", [](TQuellarQry& q) { q.FirstPage(); }},
      {"LastPage", [](TQuellarQry& q) { q.LastPage(); }},
      {"GoToPage(2)", [](TQuellarQry& q) { q.GoToPage(Value(2)); }},
      {"GoToPage(9)", [](TQuellarQry& q) { q.GoToPage(Value(9)); }},
  };
  for (const auto& [name, move] : moves) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(srv_->SqlQuery("DROP TABLE IF EXISTS pages"));
    auto q = Pages(500);
    q->SetPages(Value(100));
    q->LastPage();
    ASSERT_EQ(Members(*q), "5/5, 400,100, 500");
    // The deletion goes through the other connection, so the query still believes in 500 rows
    // until the move counts them again.
    ASSERT_TRUE(inspector_->SqlQuery("DELETE FROM pages"));
    move(*q);
    // No rows give 0 pages, yet the current page stays at 1 and the offset at 0.
    EXPECT_EQ(Members(*q), "1/0, 0,100, 0");
    EXPECT_EQ(q->LastRec(), 0);
    EXPECT_TRUE(errors_.records().empty());
    q->End();
  }
}

TEST_F(PagingTest, WithoutNotifyOnlyTheLimitAndTheStatementAreRewritten) {
  auto q = Pages(250);
  q->SetPages();
  sent_.clear();
  q->NextPage(Value(1), Value(false));
  EXPECT_EQ(Members(*q), "2/3, 100,100, 250");
  EXPECT_EQ(q->cQuery, kStatement + " LIMIT 100,100");
  // The count is still needed to clamp the page, but the page's own statement is not sent.
  EXPECT_EQ(sent_, std::vector<std::string>{kCount});
  EXPECT_TRUE(told_.empty());
  EXPECT_EQ(q->FieldGet(Value("id")).asInt(), 1);  // still the first page's rows
  q->PrevPage(Value(1), Value(false));
  EXPECT_EQ(Members(*q), "1/3, 0,100, 250");
  // sent_ was not cleared between the two moves, so it holds one count for each.
  EXPECT_EQ(sent_, (std::vector<std::string>{kCount, kCount}));
  EXPECT_TRUE(told_.empty());
}

TEST_F(PagingTest, SetPagesReplacesTheStatementsLimitAndCountsTheWholeSelection) {
  // This call is made for the table; the query it returns is dropped in favour of one with a LIMIT
  // of its own.
  Pages(250);
  auto q = srv_->Query(kStatement + " LIMIT 5,10");
  ASSERT_EQ(q->cLimit, "5,10");
  ASSERT_EQ(q->LastRec(), 10);
  sent_.clear();
  q->SetPages(Value(20));
  // The count carries no LIMIT, so it finds 250 rows rather than the 10 loaded, and 250 by 20
  // round up to 13 pages.
  EXPECT_EQ(Members(*q), "1/13, 0,20, 250");
  EXPECT_EQ(sent_, (std::vector<std::string>{kCount, kStatement + " LIMIT 0,20"}));
  EXPECT_EQ(q->LastRec(), 20);
}

TEST_F(PagingTest, TheRowNumberIsKeptWithinThePage) {
  auto q = Pages(250);
  q->SetPages();
  q->GoTo(Value(90));
  q->NextPage();
  EXPECT_EQ(q->RecNo(), 90);
  // Row 90 of the page at offset 100 is id 190.
  EXPECT_EQ(q->FieldGet(Value("id")).asInt(), 190);
  EXPECT_FALSE(q->Eof());
  // With all but 40 rows gone the page is shorter: the cursor is clamped to
  // its last row. The count follows the rows removed.
  ASSERT_TRUE(inspector_->SqlQuery("DELETE FROM pages WHERE id > 40"));
  q->PrevPage();
  EXPECT_EQ(Members(*q), "1/1, 0,100, 40");
  EXPECT_EQ(q->RecNo(), 40);
  EXPECT_EQ(q->FieldGet(Value("id")).asInt(), 40);
  // End of file is reported along with the clamp from row 90 to row 40, although row 40 can still
  // be read.
  EXPECT_TRUE(q->Eof());
}

TEST_F(PagingTest, ThePageCountFollowsRowsAddedBetweenMoves) {
  auto q = Pages(250);
  q->SetPages();
  ASSERT_TRUE(inspector_->SqlQuery("INSERT INTO pages SELECT seq FROM seq_251_to_400"));
  q->LastPage();  // the last page of the new count, not of the one before
  // 150 rows were added to 250: 400 by 100 make 4 pages, the last at offset 300.
  EXPECT_EQ(Members(*q), "4/4, 300,100, 400");
  q->LastPage();
  EXPECT_EQ(Members(*q), "4/4, 300,100, 400");
}

// Rows removed while the query stands on a page beyond the new last one:
// each move lands in the result, never on a page the result lacks or at a
// negative offset.
TEST_F(PagingTest, MovesAfterRowsRemovedStayInTheResult) {
  struct Case {
    const char* what;
    std::function<void(TQuellarQry&)> move;
    std::string members;
  };
  // From offset 150 a plain step back would give 50, on a page 2 that 60 rows no longer have. The
  // clamp to 60 - 100 is negative and so ends at 0, on page 1 of 1.
  const std::vector<Case> cases = {
      {"PrevPage", [](TQuellarQry& q) { q.PrevPage(); }, "1/1, 0,100, 60"},
      {"LastPage", [](TQuellarQry& q) { q.LastPage(); }, "1/1, 0,100, 60"},
      {"NextPage", [](TQuellarQry& q) { q.NextPage(); }, "1/1, 0,100, 60"},
      {"GoToPage(2)", [](TQuellarQry& q) { q.GoToPage(Value(2)); }, "1/1, 0,100, 60"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(srv_->SqlQuery("DROP TABLE IF EXISTS pages"));
    auto q = Pages(250);
    q->SetPages();
    q->LastPage();
    ASSERT_EQ(Members(*q), "3/3, 150,100, 250");
    ASSERT_TRUE(inspector_->SqlQuery("DELETE FROM pages WHERE id > 60"));
    c.move(*q);
    EXPECT_EQ(Members(*q), c.members);
    EXPECT_EQ(q->FieldGet(Value("id")).asInt(), 1);
    EXPECT_TRUE(errors_.records().empty());
    q->End();
  }
}

TEST_F(PagingTest, MovesDoNothingWhilePagingIsOff) {
  auto q = Pages(250);
  // Run twice: before SetPages, when the members are unset, and after lPagination is switched off
  // on page 2, when the members have values to keep.
  auto moves = [&] {
    q->NextPage();
    q->PrevPage(Value(2));
    q->FirstPage();
    q->LastPage();
    q->GoToPage(Value(2));
  };
  moves();
  EXPECT_EQ(Members(*q), "NIL/NIL, , NIL");
  EXPECT_EQ(q->cQuery, kStatement);
  q->SetPages();
  q->NextPage();
  q->lPagination = false;
  sent_.clear();
  told_.clear();
  moves();
  EXPECT_EQ(Members(*q), "2/3, 100,100, 250");
  EXPECT_EQ(q->cQuery, kStatement + " LIMIT 100,100");
  EXPECT_TRUE(sent_.empty());
  EXPECT_TRUE(told_.empty());
  EXPECT_TRUE(errors_.records().empty());
}

TEST_F(PagingTest, WithoutACountSetPagesLeavesPagingOffAfterOneReport) {
  auto q = Pages(250);
  // With the table gone the count fails on the server, while the rows the query loaded earlier are
  // still held by it.
  ASSERT_TRUE(inspector_->SqlQuery("DROP TABLE pages"));
  q->SetPages();
  // An ASSERT, because the next lines index the first record.
  ASSERT_EQ(errors_.records().size(), 1u);
  EXPECT_EQ(errors_.records()[0].subsystem, "MYSQL");
  EXPECT_EQ(errors_.records()[0].subCode, 1146);
  EXPECT_FALSE(q->lPagination);
  // The members are as before SetPages: a failed count leaves no page number, limit or step
  // behind.
  EXPECT_EQ(Members(*q), "NIL/NIL, , NIL");
  EXPECT_TRUE(q->nPageStep.isNil());
  EXPECT_EQ(q->cQuery, kStatement);
  EXPECT_EQ(sent_, std::vector<std::string>{kCount});
  EXPECT_EQ(q->LastRec(), 250);  // the rows loaded before stay
}

TEST_F(PagingTest, WithoutACountAMoveIsGivenUpAfterOneReport) {
  auto q = Pages(250);
  q->SetPages();
  q->NextPage();
  ASSERT_TRUE(inspector_->SqlQuery("DROP TABLE pages"));
  struct Attempt {
    const char* what;
    std::function<void()> move;
  };
  // GoToPage asks for page 3 because the query stands on page 2; asking for 2 would return without
  // a count and report nothing.
  const Attempt attempts[] = {
      {"NextPage", [&] { q->NextPage(); }},
      {"PrevPage", [&] { q->PrevPage(); }},
      {"FirstPage", [&] { q->FirstPage(); }},
      {"LastPage", [&] { q->LastPage(); }},
      {"GoToPage", [&] { q->GoToPage(Value(3)); }},
      {"NextPage without notify", [&] { q->NextPage(Value(1), Value(false)); }},
  };
  for (const Attempt& a : attempts) {
    SCOPED_TRACE(a.what);
    sent_.clear();
    told_.clear();
    // Cleared for each attempt, so that each has to make its own single report.
    errors_.clear();
    a.move();
    ASSERT_EQ(errors_.records().size(), 1u);
    EXPECT_EQ(errors_.records()[0].subCode, 1146);
    EXPECT_EQ(sent_, std::vector<std::string>{kCount});
    EXPECT_TRUE(told_.empty());
    // A move given up changes nothing, so every attempt starts from this same page 2.
    EXPECT_EQ(Members(*q), "2/3, 100,100, 250");
    EXPECT_EQ(q->cQuery, kStatement + " LIMIT 100,100");
    EXPECT_EQ(q->FieldGet(Value("id")).asInt(), 101);
  }
}

TEST_F(PagingTest, ReachableByName) {
  auto q = Pages(250);
  EXPECT_TRUE(q->send("SetPages", {Value(50)}).isNil());
  // The lower-case name reaches NextPage too. Two pages on from page 1 is page 3, at offset 100
  // with 50 rows a page.
  q->send("nextpage", {Value(2)});
  EXPECT_EQ(Members(*q), "3/5, 100,50, 250");
  q->send("GoToPage", {Value(5)});
  EXPECT_EQ(Members(*q), "5/5, 200,50, 250");
  q->send("PrevPage", {Value(1), Value(false)});
  EXPECT_EQ(Members(*q), "4/5, 150,50, 250");
  q->send("FirstPage");
  EXPECT_EQ(Members(*q), "1/5, 0,50, 250");
  q->send("LastPage");
  EXPECT_EQ(Members(*q), "5/5, 200,50, 250");
  // Four entries for six calls: SetPages tells nothing, and PrevPage was called with its notify
  // argument false.
  EXPECT_EQ(told_, (std::vector<Value>{kForward, kForward, kBackward, kForward}));
}

// The ids of the table, in order, read through the other connection.
std::vector<long long> IdsOf(TQuellarSrv& srv) {
  std::vector<long long> ids;
  EXPECT_TRUE(srv.SqlQueryForResult("SELECT id FROM pages ORDER BY id"));
  const Value result = MYSQLSTORERESULT(srv.hMysql);
  const auto rows = static_cast<uint64_t>(MYSQLNUMROWS(result).asInt());
  // The id is a primary key and so never NULL, which lets its bytes go straight to stoll.
  for (uint64_t r = 0; r < rows; ++r) ids.push_back(std::stoll(std::string(RawRowAt(result, r)[0].bytes())));
  // Freed after the loop, since the bytes of the rows are read from the result.
  MYSQLFREERESULT(result);
  return ids;
}

// Random page moves over a table that grows and shrinks between them: every
// move lands on the page its numbers say, clamped into the result, and
// shows that page's rows.
TEST_F(PagingTest, RandomMovesOverAGrowingAndShrinkingTableShowThePageTheNumbersSay) {
  auto q = Pages(40);
  const int step = 7;
  q->SetPages(Value(step));
  // The fixed seed makes a failing move come back at the same number on the next run.
  std::mt19937 random(17);
  // Ids are never used twice, so an insert cannot collide with a row that is still there.
  int nextId = 41;
  for (int move = 1; move <= 400; ++move) {
    // The table changes: rows added, rows removed, or none.
    switch (random() % 3) {
      case 0: {
        const int added = static_cast<int>(random() % 20);
        for (int i = 0; i < added; ++i)
          ASSERT_TRUE(inspector_->SqlQuery("INSERT INTO pages VALUES (" + std::to_string(nextId++) + ")"));
        break;
      }
      case 1:
        // Up to 24 rows go, against at most 19 added, so the table can also run empty. RAND picks
        // them throughout the table and leaves gaps in the ids.
        ASSERT_TRUE(inspector_->SqlQuery("DELETE FROM pages ORDER BY RAND(" + std::to_string(move) + ") LIMIT " +
                                         std::to_string(random() % 25)));
        break;
      default:
        break;
    }
    // Read after the change and before the move: these are the rows the move's own count has to
    // find.
    const std::vector<long long> ids = IdsOf(*inspector_);
    const long long total = static_cast<long long>(ids.size());
    // Rounds up: 40 rows by 7 are 46 / 7 = 6 pages, and no rows are 0.
    const long long maxPages = (total + step - 1) / step;
    const long long current = q->nCurrentPage.asInt();
    const long long k = 1 + static_cast<long long>(random() % 4);
    long long expected = current;
    std::string what;
    switch (random() % 5) {
      case 0:
        what = "NextPage(" + std::to_string(k) + ")";
        q->NextPage(Value(k));
        // The lower bound is applied last: with an empty table min gives 0, and max brings it back
        // to page 1.
        expected = std::max(1LL, std::min(current + k, maxPages));
        break;
      case 1:
        what = "PrevPage(" + std::to_string(k) + ")";
        q->PrevPage(Value(k));
        // The upper bound matters here too: one page back from page 6 lands on page 2 when just 2
        // pages are left.
        expected = std::max(1LL, std::min(current - k, maxPages));
        break;
      case 2:
        what = "FirstPage";
        q->FirstPage();
        expected = 1;
        break;
      case 3:
        what = "LastPage";
        q->LastPage();
        expected = std::max(1LL, maxPages);
        break;
      default: {
        const long long page = 1 + static_cast<long long>(random() % 12);
        what = "GoToPage(" + std::to_string(page) + ")";
        q->GoToPage(Value(page));
        // The continue belongs to the outer loop and skips the checks below: without a new count
        // the query's numbers may describe the table before its latest change.
        if (page == current) continue;  // nothing moves, nothing is counted
        expected = std::max(1LL, std::min(page, maxPages));
        break;
      }
    }
    SCOPED_TRACE("move " + std::to_string(move) + ": " + what + " from page " + std::to_string(current) + " of " +
                 std::to_string(total) + " rows");
    const long long page = q->nCurrentPage.asInt();
    const long long offset = q->nCurrentLimit.asInt();
    const long long last = std::max(total - step, 0LL);
    EXPECT_EQ(q->nTotalRows.asInt(), total);
    EXPECT_EQ(q->nMaxPages.asInt(), maxPages);
    EXPECT_EQ(page, expected);
    EXPECT_GE(offset, 0);
    EXPECT_LE(offset, last);
    if (page <= 1) {
      EXPECT_EQ(offset, 0);
    }
    // The last page ends with the last row of the table, so its offset is the total less one page,
    // or 0 when the rows fill less than a page.
    if (page == maxPages) {
      EXPECT_EQ(offset, last);
    }
    // A page in between has no single offset: 20 rows by 7 show page 2 at 7 on the way forward and
    // at 6 on the way back from 13. Both are above 0 and at most 7, the bounds checked here.
    if (page > 1 && page < maxPages) {
      EXPECT_GT(offset, (page - 2) * step);
      EXPECT_LE(offset, (page - 1) * step);
    }
    // The page's rows, from its offset.
    const long long shown = std::min<long long>(step, total - offset);
    EXPECT_EQ(q->LastRec(), shown);
    if (shown > 0) {
      // A move keeps the row number within the page, so the cursor is put on the first row before
      // the comparison.
      q->GoTop();
      // The offset indexes the list of ids read beforehand, because with gaps the id is no longer
      // the offset plus one.
      EXPECT_EQ(q->FieldGet(Value("id")).asInt(), ids[static_cast<size_t>(offset)]);
    }
    ASSERT_TRUE(errors_.records().empty()) << errors_.records().front().description;
  }
}

}  // namespace
}  // namespace quellar::test

// The client layer's searchers on a stored result of their own: empty texts
// and cells, NULL cells, columns that are not there, and handles that are not
// results.
#include <string>
#include <vector>

#include "quellar/client/search.h"
#include "tests/editing/table_fixture.h"

namespace quellar::test {
namespace {

// Builds one stored result of five rows and asks the search functions for a row in it. SetUp fills
// the table, runs the query and stores its result; the test lists the searches with the row each
// should answer and then compares them. Because the query is ordered by id and the ids run from 1
// to 5, an expected row number is also the id of the row found, and 0 means that no row was found.
// TearDown gives the result back while the server object still exists.
class SearchersTest : public TableFixture {
 protected:
  void SetUp() override {
    TableFixture::SetUp();
    // Row 1 is NULL and row 2 is empty, so the two can be told apart; 'an' also begins 'ann', so a
    // search for it shows which of two matching rows wins.
    Exec("CREATE TABLE c (id INT NOT NULL PRIMARY KEY, name VARCHAR(10) NULL)");
    Exec("INSERT INTO c VALUES (1, NULL), (2, ''), (3, 'an'), (4, 'ann'), (5, 'bob')");
    ASSERT_TRUE(srv_->SqlQueryForResult("SELECT id, name FROM c ORDER BY id"));
    result_ = MYSQLSTORERESULT(srv_->hMysql);
  }
  void TearDown() override {
    // Freed before the base class ends the server object whose connection the result came from.
    MYSQLFREERESULT(result_);
    TableFixture::TearDown();
  }

  static Value List(std::vector<Value> items) { return Value::NewArray(std::move(items)); }

  Value result_;
};

TEST_F(SearchersTest, AnswerRowsByTheirRawCells) {
  struct Case {
    const char* name;
    Value found;
    long expected;
  };
  // Fields count from 1, so 2 is name and 1 is id. The search on both fields wants a name
  // beginning with "an" (rows 3 and 4) and an id beginning with "4", which leaves row 4.
  const Value name = List({Value(2)});
  // The searches all run while this list is built; the loop below only compares the answers.
  const std::vector<Case> cases = {
      {"find: an empty text begins every cell, NULL too", MYFIND(result_, name, List({Value("")})), 1},
      {"find: a NULL cell is no text", MYFIND(result_, name, List({Value("NULL")})), 0},
      {"find ignores case", MYFIND(result_, name, List({Value("ANN")})), 4},
      {"find on two fields", MYFIND(result_, List({Value(2), Value(1)}), List({Value("an"), Value("4")})), 4},
      {"find from a first row", MYFIND(result_, name, List({Value("an")}), Value(4)), 4},
      {"find up to a last row", MYFIND(result_, name, List({Value("b")}), Value(), Value(4)), 0},
      {"find: a first or last that is no number is not honoured",
       MYFIND(result_, name, List({Value("b")}), Value("2"), Value("3")), 5},
      {"find: a column that is not there reads as NULL", MYFIND(result_, List({Value(7)}), List({Value("a")})), 0},
      {"seek: the empty text matches the first empty cell", MYSEEK2(result_, Value(2), Value("")), 1},
      {"seek: an empty cell is a beginning of no other text", MYSEEK2(result_, Value(2), Value("anne")), 3},
      {"seek: a whole cell equal to the text", MYSEEK2(result_, Value(2), Value("BOB")), 5},
      {"seek: a whole cell the text begins with", MYSEEK2(result_, Value(2), Value("ann")), 3},
      {"soft seek", MYSEEK2(result_, Value(2), Value("A"), Value(), Value(), Value(true)), 3},
      {"soft seek of the empty text", MYSEEK2(result_, Value(2), Value(""), Value(2), Value(), Value(true)), 2},
      {"locate", MYLOCATE(result_, name, List({Value("b")})), 5},
      {"locate within a range", MYLOCATE(result_, name, List({Value("an")}), Value(4), Value(5)), 4},
      {"a range beyond the rows is kept within them",
       MYLOCATE(result_, name, List({Value("bob")}), Value(-3), Value(99)), 5},
      {"an empty range", MYLOCATE(result_, name, List({Value("an")}), Value(4), Value(3)), 0},
      {"handle 0", MYFIND(Value(0), name, List({Value("")})), 0},
      {"no handle", MYLOCATE(Value(), name, List({Value("")})), 0},
      {"an invented handle", MYSEEK2(Value(987654), Value(2), Value("")), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.found, Value(c.expected));
  }
}

}  // namespace
}  // namespace quellar::test

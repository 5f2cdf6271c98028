// Find, Locate and Seek over small results: the answers, the cursor after
// them, and what they make of the caller's lists.
#include <cctype>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "quellar/core/sql_text.h"
#include "tests/editing/table_fixture.h"

namespace quellar::test {
namespace {

using Search = std::function<int64_t(TQuellarQry&)>;

// One row of the table-driven test: the cells to insert, the search to run and what it must leave
// behind. Each case needs at least three names, because the test puts the cursor on row 3 before
// it calls the search.
struct Case {
  const char* name;
  // The test numbers the ids from 1 in this order and sorts by id, so the cell at index i is row i
  // + 1, and found and recNoAfter count the same way.
  std::vector<const char*> names;  ///< the name cells in row order; null for NULL
  Search search;
  int64_t found;
  int64_t recNoAfter;  ///< the cursor stands on row 3 before the search
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Find and Locate take their values and fields as array Values. A test that wants to see what a
// search wrote keeps the Value in a variable and reads its items afterwards.
Value List(std::vector<Value> items) { return Value::NewArray(std::move(items)); }

// The lists are built inside the lambda, so each call starts from fresh ones and nothing a search
// writes into them carries over. The text is captured as a bare pointer and must outlive the case,
// as a string literal does. An argument left out is passed as an empty Value.
Search FindName(const char* text, Value first = {}, Value last = {}, Value move = {}) {
  return [=](TQuellarQry& q) { return q.Find(List({Value(text)}), List({Value("name")}), first, last, move); };
}
Search LocateName(const char* text, Value first = {}, Value last = {}) {
  return [=](TQuellarQry& q) { return q.Locate(List({Value(text)}), List({Value("name")}), first, last); };
}
// The order here differs from that of Seek: soft comes before first and last, so that cases can
// set it without spelling out a range, and the lambda puts it back in fifth place.
Search SeekName(const char* text, Value soft = {}, Value first = {}, Value last = {}, Value move = {}) {
  return [=](TQuellarQry& q) { return q.Seek(Value(text), Value("name"), first, last, soft, move); };
}

// The rows are chosen so that a wrong rule gives a different number. With a first row of 2, "ann"
// in ann, bob, ann gives 3 and not 1; five equal bobs searched from row 2 give 2, although row 1
// is equal too. For "an" over al, ann, anne, bob, Locate and the soft Seek give 2, while the plain
// Seek gives 0. Where recNoAfter is 3 but found is another row, the search was told not to move or
// found nothing.
const std::vector<Case> kCases = {
    {"find ignores case and moves", {"Bob", "Anne", "ann"}, FindName("ann"), 2, 2},
    {"find without moving", {"Bob", "Anne", "ann"}, FindName("ann", {}, {}, Value(false)), 2, 3},
    {"find trims the value", {"Bob", "Anne", "ann"}, FindName("  bo  "), 1, 1},
    {"find from a first row", {"ann", "bob", "ann"}, FindName("ann", Value(2)), 3, 3},
    {"find up to a last row", {"bob", "ann", "ann"}, FindName("ann", {}, Value(1)), 0, 3},
    {"find of an empty text seeks NULL", {"x", "nullable", "NULL x"}, FindName(""), 2, 2},
    {"nothing found leaves the cursor", {"a", "b", "c"}, FindName("d"), 0, 3},
    {"seek", {"ann", "bob", "carl"}, SeekName("ann"), 1, 1},
    {"locate", {"ann", "bob", "carl"}, LocateName("carl"), 3, 3},
    {"locate a prefix: the first of the run", {"al", "ann", "anne", "bob"}, LocateName("an"), 2, 2},
    {"soft seek: the first of the rows beginning so", {"al", "ann", "anne", "bob"}, SeekName("an", Value(true)), 2, 2},
    {"seek needs the whole cell", {"al", "ann", "anne", "bob"}, SeekName("an"), 0, 3},
    {"seek matches a cell the text begins with", {"Al", "Smi", "Zed"}, SeekName("Smith"), 2, 2},
    {"seek ignores case", {"ann", "BOB", "carl"}, SeekName("bOb"), 2, 2},
    {"seek steps back over equal cells", {"ann", "bob", "bob", "bob", "bob", "carl"}, SeekName("bob"), 2, 2},
    {"stepping back stops at the first row of the range",
     {"bob", "bob", "bob", "bob", "bob"},
     SeekName("bob", {}, Value(2)),
     2,
     2},
    {"seek within a last row", {"ann", "bob", "carl"}, SeekName("carl", {}, {}, Value(2)), 0, 3},
    {"seek without moving", {"ann", "bob", "carl"}, SeekName("ann", {}, {}, {}, Value(false)), 1, 3},
    {"NULL and empty cells sort first and match no text", {nullptr, "", "a", "b"}, SeekName("a"), 3, 3},
    {"soft seek over NULL and empty cells", {nullptr, "", "ab", "b"}, SeekName("A", Value(true)), 3, 3},
    {"locate over NULL and empty cells", {nullptr, "", "ab", "b"}, LocateName("b"), 4, 4},
};

class SearchExamplesTest : public TableFixture, public ::testing::WithParamInterface<Case> {};

TEST_P(SearchExamplesTest, FindsTheRowAndMovesWhenAsked) {
  const Case& c = GetParam();
  Exec("CREATE TABLE n (id INT NOT NULL PRIMARY KEY, name VARCHAR(20) NULL)");
  for (size_t i = 0; i < c.names.size(); ++i) {
    // A null pointer becomes the bare word NULL, while "" becomes a quoted empty string, so the
    // two stay different cells.
    std::string name = c.names[i] ? std::string("'") + c.names[i] + "'" : "NULL";
    Exec("INSERT INTO n VALUES (" + std::to_string(i + 1) + ", " + name + ")");
  }
  auto q = Query("SELECT * FROM n ORDER BY id");
  q->GoTo(Value(3));
  // Takes out the statements logged by the setup and the query, so that the later check sees only
  // what the search itself sent.
  Sent();
  EXPECT_EQ(c.search(*q), c.found);
  EXPECT_EQ(q->nRecNo, c.recNoAfter);
  EXPECT_EQ(Sent(), std::vector<std::string>{}) << "searching asks nothing of the server";
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
}

// GoogleTest wants unique test names without spaces or punctuation, so every other character
// becomes an underscore: "locate a prefix: the first" turns into "locate_a_prefix__the_first".
// Case names must still differ after that. The cast is needed because isalnum is undefined for
// negative char values.
INSTANTIATE_TEST_SUITE_P(Rows, SearchExamplesTest, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string name;
  for (const char* p = info.param.name; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
});

// Field positions count from 1 in column order: id 1, name 2, alta 3, amount 4, stamp 5, flag 6.
// The tests below rely on these numbers.
class SearchFieldsTest : public TableFixture {
 protected:
  void SetUp() override {
    TableFixture::SetUp();
    Exec(
        "CREATE TABLE f (id INT NOT NULL PRIMARY KEY, name VARCHAR(20) NULL, alta DATE NULL, amount INT NULL,"
        " stamp TIMESTAMP NULL, flag TINYINT(1) NULL)");
    // Row 3 has NULL in alta and stamp, and the amounts run 5, 10, 1 by id, so these columns are
    // not in ascending order over the whole result.
    Exec(
        "INSERT INTO f VALUES (1, 'ann', '2010-08-01', 5, '2020-01-02 03:04:05', 0),"
        " (2, 'bob', '2011-01-02', 10, '2021-05-06 07:08:09', 1), (3, 'carl', NULL, 1, NULL, 1)");
    q_ = Query("SELECT * FROM f ORDER BY id");
  }
  std::shared_ptr<TQuellarQry> q_;
};

// Row 2 meets all four conditions. Names are resolved whatever their case, so "NAME" becomes 2,
// and a position such as 4 stays. Each value is replaced by its search text: trimmed but with its
// case kept, and true as "1".
TEST_F(SearchFieldsTest, FindLeavesPositionsAndSearchTextsInTheCallersLists) {
  Value values = List({Value("  Bo "), Value(10), SQLDATE2CLIP(std::string_view("2011-01-02")), Value(true)});
  Value fields = List({Value("NAME"), Value(4), Value("alta"), Value("flag")});
  EXPECT_EQ(q_->Find(values, fields), 2);
  EXPECT_EQ(fields.array()->items, (std::vector<Value>{Value(2), Value(4), Value(3), Value(6)}));
  EXPECT_EQ(values.array()->items, (std::vector<Value>{Value("Bo"), Value("10"), Value("2011-01-02"), Value("1")}));
}

TEST_F(SearchFieldsTest, NumbersAndDatesAreComparedAsTexts) {
  EXPECT_EQ(q_->Find(List({Value(1)}), List({Value("amount")})), 2) << "10 begins with 1";
  EXPECT_EQ(q_->Find(List({SQLDATE2CLIP(std::string_view("2011-01-02"))}), List({Value("alta")})), 2);
  // The range stops at row 2 because row 3 has a NULL date, which would break the ascending order
  // that Locate counts on.
  EXPECT_EQ(q_->Locate(List({SQLDATE2CLIP(std::string_view("2010-08-01"))}), List({Value("alta")}), Value(1), Value(2)),
            1);
  EXPECT_EQ(q_->Seek(SQLDATE2CLIP(std::string_view("2010-08-01")), Value("alta")), 0) << "dates are not sought";
  // A range of one row keeps the order of the amounts out of the question.
  EXPECT_EQ(q_->Seek(Value("5"), Value("amount"), Value(1), Value(1)), 1) << "a text sought in a number field";

  // 1, 5, 10 in numeric order are not in text order ("10" before "5").
  auto byAmount = Query("SELECT * FROM f ORDER BY amount");
  // Find does not depend on the order of the rows and reaches 10 in row 3. Locate expects them
  // sorted as texts, and so misses the same row.
  EXPECT_EQ(byAmount->Find(List({Value(10)}), List({Value("amount")})), 3);
  EXPECT_EQ(byAmount->Locate(List({Value(10)}), List({Value("amount")})), 0);
}

TEST_F(SearchFieldsTest, ATimestampFieldIsSoughtByItsText) {
  EXPECT_EQ(q_->FieldType(Value("stamp")), "T");
  EXPECT_EQ(q_->Find(List({Value("2021-05-06")}), List({Value("stamp")})), 2);
  // The soft flag lets the beginning of the stamp's text match; without it the whole cell would be
  // needed. Rows 1 and 2 are the ones with ascending, non-NULL stamps.
  EXPECT_EQ(q_->Seek(Value("2020-01-02 03"), Value("stamp"), Value(1), Value(2), Value(true)), 1);
}

TEST_F(SearchFieldsTest, UnknownFieldsAndEmptyResultsFindNothing) {
  q_->GoTo(Value(3));
  Value fields = List({Value("name"), Value("nosuch")});
  Value values = List({Value("bob"), Value("x")});
  EXPECT_EQ(q_->Find(values, fields), 0);
  // The known name is still resolved to 2 and the unknown one is marked 0, although the search as
  // a whole gives 0 and "bob" is in row 2.
  EXPECT_EQ(fields.array()->items, (std::vector<Value>{Value(2), Value(0)}));
  EXPECT_EQ(q_->Locate(List({Value("bob")}), List({Value(9)})), 0) << "a position outside the fields";
  EXPECT_EQ(q_->Seek(Value("bob"), Value("nosuch")), 0);
  // Three searches fail above but just two errors are recorded. Taking them here also leaves the
  // list empty for the check at the end.
  EXPECT_EQ(TakeErrors(), (std::vector<ErrorRecord>{Internal(kErrFieldName), Internal(kErrFieldName)}));
  EXPECT_EQ(q_->nRecNo, 3);

  auto none = Query("SELECT * FROM f WHERE id > 10");
  // Find has overwritten the earlier lists, so new ones are needed to show that an empty result
  // leaves the name unresolved.
  fields = List({Value("name")});
  values = List({Value("bob")});
  EXPECT_EQ(none->Find(values, fields), 0);
  EXPECT_EQ(none->Locate(values, fields), 0);
  EXPECT_EQ(none->Seek(Value("bob"), Value("name")), 0);
  EXPECT_EQ(fields.array()->items, std::vector<Value>{Value("name")}) << "an empty result returns at once";
  EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
}

// Messages are matched without regard to case, as "SEEK" shows. The steps build on each other:
// Find moves to row 3, Locate with a false move argument finds row 2 but leaves the cursor there,
// and Seek then moves it to row 1.
TEST_F(SearchFieldsTest, TheMessagesReachTheSameSearches) {
  EXPECT_EQ(q_->send("Find", {List({Value("carl")}), List({Value("name")})}), Value(3));
  EXPECT_EQ(q_->send("Locate", {List({Value("bob")}), List({Value("name")}), Value(), Value(), Value(false)}),
            Value(2));
  EXPECT_EQ(q_->nRecNo, 3);
  EXPECT_EQ(q_->send("SEEK", {Value("ann"), Value("name")}), Value(1));
  EXPECT_EQ(q_->nRecNo, 1);
}

}  // namespace
}  // namespace quellar::test

// The row buffers after a move: a move keeps the row's cells and the first
// look at hRow or hOldRow types them. Whoever looks first, and whatever
// happens in between (callbacks that change or hold the buffers, a reload,
// the columns or the padding setting changed, the query gone), the buffers
// hold exactly the values the move read.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "quellar/query/row.h"
#include "tests/query/query_fixture.h"

namespace quellar::test {
namespace {

// Turns row buffers into one line of text each and compares them with the lines in kRows after
// moves, edits, a reload and the end of a query. Shown gives the text of a value, and Entries
// joins a whole hash of them. The fixture fills a three-row table and clears the error records
// before a test body runs, and Rows opens a fresh query that stands on row 1. The order of steps
// matters: Entries, copy and get are looks themselves, so one added between two moves changes what
// a test covers. A text of blanks alone comes out empty here, as npos + 1 wraps to 0.
std::string TrimRight(const std::string& text) { return text.substr(0, text.find_last_not_of(' ') + 1); }

// A value as the tests compare it: texts without their padding blanks,
// numbers with their decimals, dates as YYYYMMDD (the empty date as "").
std::string Shown(const Value& v) {
  // Trimming makes the comparison hold with and without padding; the padding test reads text()
  // directly instead, because there the blanks count.
  if (v.isText()) return TrimRight(v.text());
  if (v.isNumber()) return v.number().plain();
  if (v.isDate()) {
    char compact[Date::kCompactRoom];
    return TrimRight(std::string(compact, v.date().compactInto(compact)));
  }
  return v.code() == 'U' ? "NIL" : v.str();
}

// Every entry of a row buffer, in key order.
std::string Entries(const Value& buffer) {
  // The buffer has to be a hash whose keys are texts. One blank separates the entries, none stands
  // before the first.
  std::string text;
  for (const auto& [key, value] : buffer.hash()->items())
    text += (text.empty() ? "" : " ") + key.text() + "=" + Shown(value);
  return text;
}

// The row with id n is kRows[n - 1]. Entries stand in key order, not in the order of the SELECT,
// and a NULL date or note shows as nothing after its equals sign.
const char* const kRows[] = {
    "_amount=1.50 _born=20010101 _id=1 _name=one _note=first",
    "_amount=-2.25 _born=20020202 _id=2 _name=two _note=",
    "_amount=3.00 _born= _id=3 _name=three _note=third",
};

class RowBuffersTest : public QueryFixture {
 protected:
  RowBuffersTest() : QueryFixture("row_buffers") {}

  void SetUp() override {
    QueryFixture::SetUp();
    Exec("CREATE TABLE t (id INT PRIMARY KEY, name VARCHAR(10), amount DECIMAL(8,2), born DATE, note TEXT)");
    Exec(
        "INSERT INTO t VALUES (1, 'one', 1.5, '2001-01-01', 'first'), (2, 'two', -2.25, '2002-02-02', NULL),"
        " (3, 'three', 3, NULL, 'third')");
    // Tests that expect no errors then see only those of their own body.
    errors_.clear();
  }

  // ORDER BY id makes position and id agree, so GoTo(2) reaches the row with id 2.
  std::shared_ptr<TQuellarQry> Rows() { return Query("SELECT id, name, amount, born, note FROM t ORDER BY id"); }
};

TEST_F(RowBuffersTest, WhoeverLooksFirstSeesTheRow) {
  struct Case {
    const char* what;
    std::function<std::string(TQuellarQry&)> look;
  };
  // Reads the row one column at a time through field and stores the results under "_" plus the
  // name, so they can be compared with kRows. Positions start at 1.
  auto fields = [](TQuellarQry& q, auto field) {
    Value row = Value::NewHash(true);
    for (int p = 1; p <= q.FCount(); ++p) row.put(Value("_" + q.FieldName(Value(p))), field(q, p));
    return Entries(row);
  };
  const Case cases[] = {
      {"FieldGet by position",
       [&](TQuellarQry& q) { return fields(q, [](TQuellarQry& r, int p) { return r.FieldGet(Value(p)); }); }},
      {"FieldGet by name",
       [&](TQuellarQry& q) {
         return fields(q, [](TQuellarQry& r, int p) { return r.FieldGet(Value(r.FieldName(Value(p)))); });
       }},
      {"the member form",
       [&](TQuellarQry& q) {
         return fields(q, [](TQuellarQry& r, int p) { return r.Member(r.FieldName(Value(p))); });
       }},
      {"the entries of hRow", [](TQuellarQry& q) { return Entries(q.hRow); }},
      {"the entries of hOldRow", [](TQuellarQry& q) { return Entries(q.hOldRow); }},
      {"a copy of hRow", [](TQuellarQry& q) { return Entries(q.hRow.copy()); }},
      {"hRow by key",
       [&](TQuellarQry& q) {
         return fields(q, [](TQuellarQry& r, int p) { return r.hRow.get(Value("_" + r.FieldName(Value(p)))); });
       }},
      {"a row object's uRow", [](TQuellarQry& q) { return Entries(q.GetRowObj().as<TQuellarRow>()->uRow); }},
      {"a row object's uOldRow", [](TQuellarQry& q) { return Entries(q.GetRowObj().as<TQuellarRow>()->uOldRow); }},
      {"FillArray",
       [](TQuellarQry& q) {
         // The first row of the result is expected to be row 2, where the query stands, and not
         // the first row of the table.
         const Value first = q.FillArray().at(1);
         Value row = Value::NewHash(true);
         for (int p = 1; p <= q.FCount(); ++p)
           row.put(Value("_" + q.FieldName(Value(p))), first.at(static_cast<size_t>(p)));
         return Entries(row);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh query for each case: the first look types the row, so a second case on the same
    // query would no longer look first.
    auto q = Rows();
    // Two moves with no look between them: 3, then 3 - 1 = 2. A value left over from row 3 would
    // show in the comparison.
    q->GoTo(Value(3));
    q->Skip(Value(-1));
    EXPECT_EQ(c.look(*q), kRows[1]);
  }
  EXPECT_TRUE(errors_.records().empty());
}

TEST_F(RowBuffersTest, AHeldBufferFollowsTheMovesAndACopyKeepsItsRow) {
  auto q = Rows();
  // held and heldOld share the query's hashes and follow it from row 1 to row 3, while copy()
  // makes a separate hash that stays at row 1.
  const Value held = q->hRow;
  const Value heldOld = q->hOldRow;
  const Value copy = q->hRow.copy();
  q->Skip();
  q->Skip();
  EXPECT_EQ(Entries(held), kRows[2]);
  EXPECT_EQ(Entries(heldOld), kRows[2]);
  EXPECT_EQ(Entries(copy), kRows[0]);
}

TEST_F(RowBuffersTest, ABufferReplacedBeforeAnyLookKeepsTheRowItWasGiven) {
  auto q = Rows();
  q->GoTo(Value(2));
  const Value before = q->hRow;
  const Value beforeOld = q->hOldRow;
  // The query gets new hashes while before and beforeOld still own the ones of row 2, which nobody
  // has looked at yet. The next move must fill the new pair and leave the values of row 2 to the
  // old pair.
  q->hRow = Value::NewHash(true);
  q->hOldRow = Value::NewHash(true);
  q->Skip();
  EXPECT_EQ(Entries(before), kRows[1]);
  EXPECT_EQ(Entries(beforeOld), kRows[1]);
  EXPECT_EQ(Entries(q->hRow), kRows[2]);
  EXPECT_EQ(Entries(q->hOldRow), kRows[2]);
}

TEST_F(RowBuffersTest, CallbacksThatChangeOrAddEntriesKeepTheirChanges) {
  auto q = Rows();
  q->GoBottom();
  // The callback is stored in the query itself, so it captures a raw pointer; a captured
  // shared_ptr would make the query keep itself alive.
  q->bEof = Value::NewCallback([raw = q.get()](Args&) {
    raw->FieldPut(Value("name"), Value("Changed"));
    raw->hOldRow.put(Value("_extra"), Value(1));
    return Value();
  });
  q->Skip();  // past the end: row 3 is read again, then bEof runs
  EXPECT_EQ(Entries(q->hRow), "_amount=3.00 _born= _id=3 _name=Changed _note=third");
  // The changed name stays out of hOldRow, which still says "three", and _extra sorts between
  // _born and _id.
  EXPECT_EQ(Entries(q->hOldRow), std::string("_amount=3.00 _born= _extra=1 _id=3 _name=three _note=third"));
  q->Skip(Value(0));  // a move replaces the row's entries and keeps the others
  EXPECT_EQ(Entries(q->hRow), kRows[2]);
  EXPECT_EQ(Entries(q->hOldRow), "_amount=3.00 _born= _extra=1 _id=3 _name=three _note=third");
}

TEST_F(RowBuffersTest, AReloadLeavesAHeldBufferWithTheOldRowsValues) {
  auto q = Rows();
  const Value held = q->hRow;
  // The new result has no column of the old one. The held hash gains _other, and the entries of
  // row 1 must stay in it with their values.
  q->cQuery = "SELECT 7 AS other";
  q->LoadQuery();
  EXPECT_EQ(Entries(held), std::string(kRows[0]) + " _other=7");
}

TEST_F(RowBuffersTest, ColumnsMadeAgainDoNotRetypeARowReadBefore) {
  auto q = Rows();
  q->GoTo(Value(2));
  // The descriptors in the opposite order: the columns are made again from
  // them at the next field lookup.
  Value reversed = Value::NewArray();
  // Positions run from size() down to 1, so the unsigned counter stops at 0 and does not wrap.
  for (size_t i = q->aStructure.size(); i >= 1; --i) reversed.push(q->aStructure.at(i));
  q->aStructure = reversed;
  // This lookup is also the step that makes the columns again: id was first of five and is now
  // fifth. The looks below come after it and must still use the columns of the move.
  EXPECT_EQ(q->FieldPos(Value("id")), 5);
  EXPECT_EQ(Entries(q->hRow), kRows[1]);
  EXPECT_EQ(Entries(q->hOldRow), kRows[1]);
}

TEST_F(RowBuffersTest, TextsArePaddedAsTheSettingWasWhenTheRowWasRead) {
  auto q = Rows();
  const size_t width = static_cast<size_t>(q->FieldLen(Value("name")));
  {
    ScopedSetting padding(Q_SETPADRIGHT, true);
    q->GoTo(Value(1));
  }
  {
    ScopedSetting padding(Q_SETPADRIGHT, false);
    // Read with padding on, looked at with padding off: the blanks must be there. A width of 10
    // would give seven of them after "one".
    EXPECT_EQ(q->hRow.get(Value("_name")).text(), "one" + std::string(width - 3, ' '));
    q->GoTo(Value(2));
  }
  // Row 2 was read with padding off, so no blanks may appear, although the look comes after that
  // scope has ended.
  EXPECT_EQ(q->hOldRow.get(Value("_name")).text(), "two");
}

TEST_F(RowBuffersTest, AQueryThatGoesFillsTheBuffersStillHeld) {
  auto q = Rows();
  q->GoTo(Value(2));
  const Value held = q->hRow;
  const Value heldOld = q->hOldRow;
  q->End();
  const std::weak_ptr<TQuellarQry> gone = q;
  q.reset();
  // Proves that the held buffers do not keep the query alive; otherwise the checks below would
  // look at buffers of a living query.
  ASSERT_TRUE(gone.expired());
  EXPECT_EQ(Entries(held), kRows[1]);
  EXPECT_EQ(Entries(heldOld), kRows[1]);
}

TEST_F(RowBuffersTest, EditingAfterMovesComparesTheRowAsRead) {
  auto q = Rows();
  q->GoTo(Value(3));
  // Row 2 is edited without a look at it before FieldPut, so the values as read have to come from
  // the move alone.
  q->Skip(Value(-1));
  q->FieldPut(Value("name"), Value("Zed"));
  q->Save();
  q->GoTo(Value(3));
  // 3 - 2 = 1, so Delete takes the row with id 1, and ids 2 and 3 remain for the count below.
  q->Skip(Value(-2));
  q->Delete();
  EXPECT_TRUE(errors_.records().empty());
  // A second query reads what the table holds now, independent of the buffers that were edited.
  auto check = Query("SELECT id, name, amount, born, note FROM t ORDER BY id");
  EXPECT_EQ(check->RecCount(), 2);
  EXPECT_EQ(Entries(check->hRow), "_amount=-2.25 _born=20020202 _id=2 _name=Zed _note=");
  check->Skip();
  EXPECT_EQ(Entries(check->hRow), kRows[2]);
}

}  // namespace
}  // namespace quellar::test

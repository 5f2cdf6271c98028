// Every corpus statement against a real server: its Refresh, and the reload
// that follows a write, return the rows of the original statement in the
// same order; a statement the model cannot hold runs as it is and refuses a
// clause change.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "quellar/client/client.h"
#include "quellar/client/raw_row.h"
#include "quellar/client/structure.h"
#include "tests/query/query_fixture.h"
#include "tests/query/statement_corpus.h"

namespace quellar::test {
namespace {

/// A loaded result: column names and every row's cells (NULL apart).
struct Rows {
  bool held = false;  // a result set is held
  std::vector<std::string> names;
  std::vector<std::vector<std::optional<std::string>>> cells;
  bool operator==(const Rows&) const = default;
};

void PrintTo(const Rows& r, std::ostream* os) {
  *os << (r.held ? "" : "(no result) ") << "columns";
  for (const auto& n : r.names) *os << " " << n;
  for (const auto& row : r.cells) {
    *os << "\n ";
    for (const auto& cell : row) *os << " " << (cell ? "'" + *cell + "'" : "NULL");
  }
}

Rows RowsOf(const TQuellarQry& q) {
  Rows rows;
  rows.held = q.hResult.isNumber() && !q.hResult.number().isZero();
  if (!rows.held) return rows;
  for (int64_t p = 1; p <= q.nFCount; ++p) rows.names.push_back(q.aStructure.at(p).at(kFieldName).text());
  for (int64_t r = 0; r < q.nRecCount; ++r) {
    RawRow row = RawRowAt(q.hResult, static_cast<uint64_t>(r));
    auto& cells = rows.cells.emplace_back();
    for (size_t c = 0; c < row.size(); ++c) {
      if (row[c].isNull()) {
        cells.emplace_back();
      } else {
        cells.emplace_back(std::string(row[c].bytes()));
      }
    }
  }
  return rows;
}

bool ReadsIn(const CorpusStatement& c, bool escapes) {
  return !((c.reading == Reading::kBackslashEscapes && !escapes) ||
           (c.reading == Reading::kNoBackslashEscapes && escapes));
}

class RefreshRowsTest : public QueryFixture {
 protected:
  RefreshRowsTest() : QueryFixture("refresh") {}

  void SetUp() override {
    QueryFixture::SetUp();
    for (const auto& statement : CorpusTables()) Exec(statement);
    errors_.clear();
  }

  void SetBackslashEscapes(bool escapes) {
    Exec(escapes ? "SET SESSION sql_mode = DEFAULT"
                 : "SET SESSION sql_mode = CONCAT_WS(',', NULLIF(@@GLOBAL.sql_mode, ''), 'NO_BACKSLASH_ESCAPES')");
  }

  /// The rows of a statement run afresh in its own query object.
  Rows RowsOfStatement(const std::string& statement) {
    auto q = Query(statement);
    Rows rows = RowsOf(*q);
    q->End();
    return rows;
  }
};

TEST_F(RefreshRowsTest, RefreshReturnsTheRowsOfTheOriginal) {
  for (bool escapes : {true, false}) {
    SetBackslashEscapes(escapes);
    for (bool caseSensitive : {true, false}) {
      ScopedSetting setting(Q_SETCASESENSITIVE, caseSensitive);
      for (const auto& c : StatementCorpus()) {
        if (!ReadsIn(c, escapes)) continue;
        SCOPED_TRACE(std::string(c.statement) + (escapes ? " | backslash escapes" : " | no backslash escapes") +
                     (caseSensitive ? " | case-sensitive" : " | case-insensitive"));
        const Rows expected = RowsOfStatement(c.refreshed == Refreshed::kWithoutLimit ? c.sameRowsAs : c.statement);
        auto q = Query(c.statement);
        const Rows original = RowsOf(*q);
        ASSERT_TRUE(TakeErrors().empty()) << "the original runs";
        if (c.refreshed != Refreshed::kWithoutLimit) {
          EXPECT_EQ(original, expected);
        }
        EXPECT_EQ(ModelOf(*q), c.model);

        const std::string rebuilt = q->Refresh();
        EXPECT_EQ(rebuilt, RebuiltText(c, caseSensitive));
        EXPECT_EQ(q->cQuery, rebuilt);
        EXPECT_EQ(RowsOf(*q), expected);

        // The reload after a write splits the statement again: the model
        // rebuilds the same statement, which returns the same rows.
        q->LoadQuery();
        EXPECT_EQ(q->cQuery, rebuilt);
        EXPECT_EQ(q->Refresh(), rebuilt);
        EXPECT_EQ(RowsOf(*q), expected);
        EXPECT_TRUE(TakeErrors().empty());
        q->End();
      }
    }
  }
}

TEST_F(RefreshRowsTest, AClauseChangeOnAStatementTheModelCannotHoldRunsNothing) {
  std::vector<CorpusStatement> notHeld;
  for (const auto& c : StatementCorpus())
    if (c.refreshed == Refreshed::kNotHeld) notHeld.push_back(c);
  for (const auto& c : RefusedStatements()) notHeld.push_back(c);
  for (bool escapes : {true, false}) {
    SetBackslashEscapes(escapes);
    for (const auto& c : notHeld) {
      if (!ReadsIn(c, escapes)) continue;
      SCOPED_TRACE(std::string(c.statement) + (escapes ? " | backslash escapes" : " | no backslash escapes"));
      auto q = TQuellarQry::New(Value(), Value(srv_));
      q->cQuery = c.statement;
      int loads = 0;
      q->bOnLoadQuery = Value::NewCallback([&](Args&) {
        ++loads;
        return Value();
      });
      for (int clause = 1; clause <= 6; ++clause) {
        EXPECT_TRUE(q->SetNewFilter(Value(clause), Value("id = 1")).isNil());
        EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{Internal(kErrStatementNotHeld, c.statement)});
      }
      EXPECT_TRUE(q->SetLimit(Value(5), Value(false)).isNil());
      EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{Internal(kErrStatementNotHeld, c.statement)});
      EXPECT_EQ(loads, 0);
      EXPECT_EQ(q->cQuery, c.statement);
      EXPECT_EQ(ModelOf(*q), Model{});
      q->End();
    }
  }
}

// The model's own statement stays the model's after a clause change that
// the server refused: the next change goes on from the model.
TEST_F(RefreshRowsTest, AClauseChangeTheServerRefusedCanBeReplaced) {
  auto q = Query("SELECT id FROM clientes ORDER BY id");
  q->SetWhere(Value("name = 'Ann"));
  EXPECT_EQ(q->cQuery, "SELECT id FROM clientes WHERE name = 'Ann ORDER BY id");
  ASSERT_EQ(TakeErrors().size(), 1u) << "the server refuses the statement";
  EXPECT_EQ(q->nRecCount, 12) << "the result is the one before";
  q->SetWhere(Value("name = 'Ann'"));
  EXPECT_TRUE(TakeErrors().empty());
  EXPECT_EQ(q->cQuery, "SELECT id FROM clientes WHERE name = 'Ann' ORDER BY id");
  EXPECT_EQ(q->nRecCount, 1);
}

struct WriteCase {
  const char* statement;
  const char* field;  // a column of the table, changed on row 2
  Value value;
  bool caseSensitive = true;
};

// After a Save the query reloads with splitting; the reloaded rows are those
// of the statement run afresh, and Refresh keeps returning them.
TEST_F(RefreshRowsTest, TheReloadAfterASaveReturnsTheRowsOfTheStatement) {
  const std::vector<WriteCase> cases = {
      {"SELECT id, name, city FROM clientes WHERE city = 'Rome' ORDER BY city DESC , id", "name", Value("Zed")},
      {"SELECT id, balance FROM clientes WHERE note = 'select * from t' OR id > 10 ORDER BY id", "balance",
       Value(Value::Real(77.5, 2))},
      {"SELECT id,\tname\nFROM clientes\nWHERE id > 3\nORDER BY id -- last", "name", Value("Yan")},
      {"SELECT id, CONCAT(name, ',', city) AS place, city FROM clientes ORDER BY id DESC", "city", Value("Bern")},
      {"SELECT id, note FROM clientes WHERE note LIKE '%,%' OR note LIKE '%where%' ORDER BY note DESC, id", "note",
       Value("where, now")},
      {"SELECT * FROM Mixed ORDER BY Val", "Val", Value(7), false},
      {"SELECT M.Val FROM Mixed M WHERE M.Val < 100 ORDER BY M.Val DESC", "Val", Value(200), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.statement) + (c.caseSensitive ? " | case-sensitive" : " | case-insensitive"));
    ScopedSetting caseSensitive(Q_SETCASESENSITIVE, c.caseSensitive);
    auto q = Query(c.statement);
    const std::string statement = q->cQuery;
    ASSERT_GE(q->nRecCount, 2);
    q->GoTo(Value(2));
    q->FieldPut(Value(c.field), c.value);
    ASSERT_TRUE(q->Save().logical());
    EXPECT_EQ(q->cQuery, statement);
    const Rows reloaded = RowsOf(*q);
    EXPECT_EQ(reloaded, RowsOfStatement(c.statement));
    q->Refresh();
    EXPECT_EQ(RowsOf(*q), reloaded);
    EXPECT_TRUE(TakeErrors().empty());
    q->End();
  }
}

// Paging counts and pages the selection through the model: each page holds
// rows of the table the statement names, under either case setting.
TEST_F(RefreshRowsTest, PagesAreRowsOfTheTableTheStatementNames) {
  for (bool caseSensitive : {true, false}) {
    SCOPED_TRACE(caseSensitive ? "case-sensitive" : "case-insensitive");
    ScopedSetting setting(Q_SETCASESENSITIVE, caseSensitive);
    auto q = Query("SELECT Val FROM Mixed AS M ORDER BY M.Val");
    q->SetPages(Value(2));
    EXPECT_EQ(q->nTotalRows, Value(3));
    EXPECT_EQ(RowsOf(*q), RowsOfStatement("SELECT Val FROM Mixed ORDER BY Val LIMIT 0,2"));
    q->NextPage();
    EXPECT_EQ(RowsOf(*q), RowsOfStatement("SELECT Val FROM Mixed ORDER BY Val LIMIT 1,2"));
    EXPECT_TRUE(TakeErrors().empty());
    q->End();
  }
}

}  // namespace
}  // namespace quellar::test

// Save (an update by key, an update found by all values, an insert), Delete
// and GetBlankRow with the connection lost at every round trip they make,
// before the request reaches the server and before its reply reaches the
// client, over plain and TLS connections, with lReConnect off and on. After
// each: the operation did exactly its work, or it reported the loss once and
// changed no row it did not target; a statement that changes data never
// reaches the server twice (seen on plain connections: TLS is opaque).
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "quellar/client/client.h"
#include "quellar/core/text.h"
#include "tests/faults/fault_fixture.h"

namespace quellar::test {
namespace {

using Rows = std::vector<std::vector<std::string>>;

const std::vector<std::string> kRows = {
    "CREATE TABLE k (id INT NOT NULL PRIMARY KEY, name VARCHAR(20) NULL DEFAULT 'd')",
    "CREATE TABLE n (x FLOAT NULL, name VARCHAR(20) NULL)"};
const Rows kKeyed = {{"1", "a"}, {"2", "b"}, {"3", "c"}};
// Two rows equal in every column: a write to one of them tests the rows its
// condition holds for, and groups them, before it writes.
const Rows kNoKey = {{"1.5", "a"}, {"2.5", "b"}, {"2.5", "b"}};

struct Operation {
  const char* name;
  std::string query;
  long row;
  /// Done before the connection may be lost: the edit.
  std::function<void(TQuellarQry&)> prepare;
  std::function<void(TQuellarQry&)> act;
  std::string table;
  Rows done;  ///< the table once the operation has done its work
};

void Edit(TQuellarQry& q, const char* field, const Value& value) { q.FieldPut(Value(field), value); }

const std::vector<Operation> kOperations = {
    {"Save, an update by key", "SELECT * FROM k ORDER BY id", 2, [](TQuellarQry& q) { Edit(q, "name", Value("z")); },
     [](TQuellarQry& q) { q.Save(); }, "k", Rows{{"1", "a"}, {"2", "z"}, {"3", "c"}}},
    {"Save, an update found by all values", "SELECT * FROM n ORDER BY x, name", 2,
     [](TQuellarQry& q) { Edit(q, "name", Value("z")); }, [](TQuellarQry& q) { q.Save(); }, "n",
     Rows{{"1.5", "a"}, {"2.5", "b"}, {"2.5", "z"}}},
    {"Save, an insert", "SELECT * FROM k ORDER BY id", 2,
     [](TQuellarQry& q) {
       q.GetBlankRow(Value(false));
       Edit(q, "id", Value(4));
     },
     [](TQuellarQry& q) { q.Save(); }, "k", Rows{{"1", "a"}, {"2", "b"}, {"3", "c"}, {"4", "d"}}},
    {"Delete by key", "SELECT * FROM k ORDER BY id", 2, [](TQuellarQry&) {}, [](TQuellarQry& q) { q.Delete(); }, "k",
     Rows{{"1", "a"}, {"3", "c"}}},
    {"Delete found by all values", "SELECT * FROM n ORDER BY x, name", 2, [](TQuellarQry&) {},
     [](TQuellarQry& q) { q.Delete(); }, "n", Rows{{"1.5", "a"}, {"2.5", "b"}}},
    {"GetBlankRow", "SELECT * FROM k ORDER BY id", 2, [](TQuellarQry&) {},
     [](TQuellarQry& q) { q.GetBlankRow(Value(false)); }, "k", kKeyed},
};

bool ChangesData(const std::string& statement) {
  const std::string head = Upper(statement.substr(0, 7));
  return head == "UPDATE " || head == "INSERT " || head == "DELETE ";
}

class EditingLossTest : public FaultFixture, public ::testing::WithParamInterface<Operation> {
 protected:
  void SetUp() override {
    FaultFixture::SetUp();
    for (const std::string& statement : kRows) Exec(statement);
  }

  void Fill() {
    Exec("DELETE FROM k");
    Exec("DELETE FROM n");
    Exec("INSERT INTO k VALUES (1, 'a'), (2, 'b'), (3, 'c')");
    Exec("INSERT INTO n VALUES (1.5, 'a'), (2.5, 'b'), (2.5, 'b')");
  }

  Rows Table(const std::string& table) {
    Rows rows;
    auto q = Query("SELECT * FROM " + table + " ORDER BY 1, 2");
    for (long r = 1; r <= q->LastRec(); ++r) {
      q->GoTo(Value(r));
      rows.push_back({AllTrim(q->FieldGet(Value(1)).str()), AllTrim(q->FieldGet(Value(2)).str())});
    }
    q->End();
    return rows;
  }

  struct Run {
    bool fired = false;
    int trips = 0;  ///< the round trips the operation made
    std::vector<ErrorRecord> errors;
    std::vector<std::string> statements;
    bool appending = false;  ///< the query's lAppend afterwards
    Rows table;
  };

  /// One run of the operation over a fresh connection, the loss armed at
  /// round trip `k` of the operation (0: none).
  Run RunOnce(const Operation& op, bool tls, bool reconnect, int k, LossProxy::Cut where) {
    Fill();
    Run run;
    auto srv = ConnectThroughProxy(tls ? TlsOptions() : Value());
    EXPECT_TRUE(srv->SelectDB(Value(Database())));
    srv->lReConnect = reconnect;
    auto q = srv->Query(op.query);
    q->GoTo(Value(op.row));
    op.prepare(*q);
    EXPECT_EQ(TakeErrors(), std::vector<ErrorRecord>{});
    proxy_.Reset();
    if (k > 0) proxy_.CutAt(k, where);
    op.act(*q);
    run.fired = proxy_.HasCut();
    run.trips = proxy_.RoundTrips();
    run.errors = TakeErrors();
    run.statements = proxy_.Statements();
    run.appending = q->lAppend;
    q->End();
    srv->End();
    EXPECT_TRUE(proxy_.AwaitIdle());
    run.table = Table(op.table);
    return run;
  }
};

TEST_P(EditingLossTest, EveryLossIsReportedOnceAndChangesNoOtherRow) {
  const Operation& op = GetParam();
  const Rows before = op.table == "k" ? kKeyed : kNoKey;
  const bool blankRow = std::string(op.name) == "GetBlankRow";
  for (const bool tls : {false, true}) {
    for (const bool reconnect : {false, true}) {
      const Run clean = RunOnce(op, tls, reconnect, 0, LossProxy::Cut::kBeforeRequest);
      ASSERT_EQ(clean.errors, std::vector<ErrorRecord>{});
      ASSERT_EQ(clean.table, op.done);
      const int trips = clean.trips;
      ASSERT_GE(trips, 1);
      int cuts = 0;
      for (const auto where : {LossProxy::Cut::kBeforeRequest, LossProxy::Cut::kBeforeReply}) {
        for (int k = 1; k <= trips; ++k) {
          SCOPED_TRACE(std::string(tls ? "TLS" : "plain") + (reconnect ? ", lReConnect on" : ", lReConnect off") +
                       ", lost at round trip " + std::to_string(k) + " of " + std::to_string(trips) +
                       (where == LossProxy::Cut::kBeforeRequest ? ", before the request" : ", before the reply"));
          const Run run = RunOnce(op, tls, reconnect, k, where);
          // Over TLS the records of one run need not match another's.
          if (tls && !run.fired) continue;
          ASSERT_TRUE(run.fired);
          ++cuts;
          int writes = 0;
          for (const std::string& statement : run.statements) writes += ChangesData(statement) ? 1 : 0;
          EXPECT_LE(writes, 1) << "a statement that changes data is sent once at most";
          EXPECT_TRUE(run.table == op.done || run.table == before) << "no row changed that the write did not target";
          if (run.table != op.done || !run.errors.empty()) {
            ASSERT_EQ(run.errors.size(), 1u) << "the loss is reported once";
            EXPECT_TRUE(ReportsLoss(run.errors[0])) << run.errors[0].subCode << " " << run.errors[0].description;
          }
          if (blankRow) {
            EXPECT_EQ(run.appending, run.errors.empty()) << "a blank row is made whole, or not at all";
          }
        }
      }
      EXPECT_GE(cuts, trips);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Operations, EditingLossTest, ::testing::ValuesIn(kOperations), [](const auto& info) {
  std::string name;
  for (const char* c = info.param.name; *c != 0; ++c)
    if (std::isalnum(static_cast<unsigned char>(*c)) != 0) name += *c;
  return name;
});

}  // namespace
}  // namespace quellar::test

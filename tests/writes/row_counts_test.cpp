// Row counts of a table and of a query's selection, asked of the server.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/writes/writes_fixture.h"

namespace quellar::test {
namespace {

// Checks GetRowsFromTable and GetRowsFromQry, which get their number from a COUNT(*) statement
// sent to the server. Besides the number, the tests watch the recorded statement, the reported
// errors and the size of srv_->aQueries, which has to be the same before and after a count. A
// query handed in for counting must also keep its text, row count and position.
class RowCountsTest : public WritesFixture {
 protected:
  void SetUp() override {
    WritesFixture::SetUp();
    MakeClientes();
  }
};

TEST_F(RowCountsTest, TableCount) {
  const size_t registered = srv_->aQueries.size();
  Value count = srv_->GetRowsFromTable(Value(" Clientes"));
  EXPECT_TRUE(count.isNumber());
  EXPECT_EQ(count.asInt(), 3);
  EXPECT_EQ(sent_, std::vector<std::string>{"SELECT COUNT(*) FROM clientes"});
  EXPECT_EQ(srv_->aQueries.size(), registered);  // the counting query ended
}

TEST_F(RowCountsTest, SelectionCountLeavesOutOrderAndLimitAndTheQueryAsItWas) {
  struct Case {
    const char* statement;
    std::string counting;
    int64_t count;
  };
  // count(*) replaces the selected columns, and ORDER BY and LIMIT go, while WHERE, GROUP BY and
  // HAVING stay. With ages 30, 25 and 41, age > 26 counts 2, although LIMIT 5,10 would skip both
  // rows. The self-join pairs ids 1-2, 1-3 and 2-3, hence 3. In the last case no group is formed,
  // so the server returns no row at all, and that has to read as the number 0.
  const Case cases[] = {
      {"SELECT * FROM clientes", "SELECT count(*) FROM clientes", 3},
      {"SELECT name FROM clientes WHERE age > 26 ORDER BY age DESC LIMIT 5,10",
       "SELECT count(*) FROM clientes WHERE age > 26", 2},
      {"SELECT c.name, d.name FROM clientes c, clientes d WHERE c.id < d.id",
       "SELECT count(*) FROM clientes c, clientes d WHERE c.id < d.id", 3},
      {"SELECT vip, COUNT(*) FROM clientes WHERE age > 99 GROUP BY vip HAVING COUNT(*) > 0",
       "SELECT count(*) FROM clientes WHERE age > 99 GROUP BY vip HAVING COUNT(*) > 0", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    auto query = srv_->Query(c.statement);
    // Leaves the first row where there are several, so that a count which moved the query would
    // show in RecNo.
    query->GoBottom();
    const std::string before = query->cQuery;
    const int64_t rows = query->LastRec(), row = query->RecNo();
    const size_t registered = srv_->aQueries.size();
    sent_.clear();
    Value count = srv_->GetRowsFromQry(Value(query));
    EXPECT_TRUE(count.isNumber());
    EXPECT_EQ(count.asInt(), c.count);
    EXPECT_EQ(sent_, std::vector<std::string>{c.counting});
    EXPECT_EQ(query->cQuery, before);
    EXPECT_EQ(query->LastRec(), rows);
    EXPECT_EQ(query->RecNo(), row);
    EXPECT_EQ(srv_->aQueries.size(), registered);
    query->End();
  }
  EXPECT_TRUE(errors_.records().empty());
}

TEST_F(RowCountsTest, SomethingOtherThanAQueryIsReported) {
  // The text is a valid SELECT, yet it is not run: only a query object is accepted, and srv_ is an
  // object of another kind.
  for (const Value& notAQuery : {Value(), Value("SELECT * FROM clientes"), Value(7), Value(srv_)}) {
    SCOPED_TRACE(notAQuery.str());
    errors_.clear();
    Value count = srv_->GetRowsFromQry(notAQuery);
    EXPECT_TRUE(count.exactEquals(Value(0)));
    EXPECT_EQ(errors_.records(), std::vector<ErrorRecord>{Internal(kErrNotAQuery)});
  }
  EXPECT_TRUE(sent_.empty());
}

TEST_F(RowCountsTest, ACountThatFailsIsReportedOnceAndIsNoNumber) {
  auto query = srv_->Query("SELECT * FROM clientes");
  // Dropping the table after the query was opened leaves a proper query object whose counting
  // statement fails, with the server's 1146 for an unknown table.
  ASSERT_TRUE(inspector_->SqlQuery("DROP TABLE clientes"));
  errors_.clear();
  const size_t registered = srv_->aQueries.size();
  const std::function<Value()> counts[] = {[&] { return srv_->GetRowsFromQry(Value(query)); },
                                           [&] { return srv_->GetRowsFromTable(Value("clientes")); }};
  for (const auto& count : counts) {
    errors_.clear();
    // Nil keeps a failed count apart from a true count of 0.
    EXPECT_TRUE(count().isNil());
    ASSERT_EQ(errors_.records().size(), 1u);
    EXPECT_EQ(errors_.records()[0].subsystem, "MYSQL");
    EXPECT_EQ(errors_.records()[0].subCode, 1146);
  }
  // A counting query must leave the list after a failure as well.
  EXPECT_EQ(srv_->aQueries.size(), registered);
}

TEST_F(RowCountsTest, ReachableByName) {
  auto query = srv_->Query("SELECT * FROM clientes WHERE vip = 0");
  // Bob and Carl have vip 0, hence 2.
  EXPECT_EQ(srv_->send("GetRowsFromQry", {Value(query)}).asInt(), 2);
}

}  // namespace
}  // namespace quellar::test

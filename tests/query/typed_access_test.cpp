// The C++ surface beside the by-name one: Get<T> with NULL as an empty
// optional, the row range, the query handle that ends its query, and the
// transaction guard that rolls back unless committed.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/text.h"
#include "query/query_handle.h"
#include "query/rows.h"
#include "query/typed_fields.h"
#include "server/transaction.h"
#include "tests/query/query_fixture.h"

namespace quellar::test {
namespace {

// Row 1 of table t holds values too large for a double to keep exactly, such as
// 18446744073709551615, the top of an unsigned 64-bit integer. Row 2 is NULL in each column but
// the key. Row 3 has an empty text and zeros, which must not be taken for NULL.
class TypedAccess : public QueryFixture {
 protected:
  TypedAccess() : QueryFixture("typed") {}

  void SetUp() override {
    QueryFixture::SetUp();
    Exec(
        "CREATE TABLE t (id INT PRIMARY KEY, name VARCHAR(10), big BIGINT UNSIGNED, price DECIMAL(30,2), "
        "ratio DOUBLE, born DATE, ok TINYINT(1))");
    Exec(
        "INSERT INTO t VALUES (1, 'ana', 18446744073709551615, 1234567890123456789012345678.25, 0.5, "
        "'2026-12-21', 1), (2, NULL, NULL, NULL, NULL, NULL, NULL), (3, '', 0, 0, 0, '2000-01-01', 0)");
  }

  // Tests compare this count with one taken earlier, so queries that were already open do not
  // matter.
  size_t Registered() const { return srv_->aQueries.size(); }
};

TEST_F(TypedAccess, GetGivesEachTypeAndNullAsEmpty) {
  // The names are compared exactly below, so text must come back without blanks added on the
  // right.
  ScopedSetting pad(Q_SETPADRIGHT, false);
  auto query = Query("SELECT * FROM t ORDER BY id");
  struct Row {
    std::optional<int> id;
    std::optional<std::string> name;
    std::optional<Decimal> big;
    std::optional<Decimal> price;
    std::optional<double> ratio;
    std::optional<std::string> born;  // compact form of the date
    std::optional<bool> ok;
  };
  const Row expected[] = {
      {1, "ana", Decimal{"18446744073709551615"}, Decimal{"1234567890123456789012345678.25"}, 0.5, "20261221", true},
      {2, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {3, "", Decimal{"0"}, Decimal{"0.00"}, 0.0, "20000101", false},
  };
  size_t i = 0;
  for (TQuellarQry& row : Rows(*query)) {
    SCOPED_TRACE(i + 1);
    // Stops the test before `expected` is read past its end when too many rows come; the check
    // after the loop catches too few.
    ASSERT_LT(i, std::size(expected));
    const Row& e = expected[i++];
    EXPECT_EQ(Get<int>(row, "id"), e.id);
    EXPECT_EQ(Get<std::string>(row, "name"), e.name);
    EXPECT_EQ(Get<Decimal>(row, "big"), e.big);
    EXPECT_EQ(Get<Decimal>(row, "price"), e.price);
    EXPECT_EQ(Get<double>(row, "ratio"), e.ratio);
    const std::optional<Date> born = Get<Date>(row, "born");
    EXPECT_EQ(born ? std::optional<std::string>(born->compact()) : std::nullopt, e.born);
    // The column is `ok`; asking for "OK" shows that the field name is found whatever its case.
    EXPECT_EQ(Get<bool>(row, "OK"), e.ok);
  }
  EXPECT_EQ(i, std::size(expected));
  EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(TypedAccess, AChangedFieldReadsAsItsNewValue) {
  auto query = Query("SELECT * FROM t WHERE id = 2");
  EXPECT_EQ(Get<double>(*query, "ratio"), std::nullopt);
  // Get reads the pending value, not the fetched one. Undo brings the NULL back, so the last read
  // is empty again and not 0.
  query->FieldPut(Value("ratio"), Value::Real(2.5, 1));
  EXPECT_EQ(Get<double>(*query, "ratio"), 2.5);
  query->Undo(Value("ratio"));
  EXPECT_EQ(Get<double>(*query, "ratio"), std::nullopt);
}

TEST_F(TypedAccess, WrongNamesAndTypesAreReported) {
  auto query = Query("SELECT * FROM t WHERE id = 1");
  // A failed read gives the same empty optional as a NULL, so the error records alone tell the two
  // apart. There is no conversion to the asked type: the integer `id` is not readable as text.
  EXPECT_EQ(Get<int>(*query, "nosuch"), std::nullopt);
  EXPECT_EQ(Get<int>(*query, "name"), std::nullopt);
  EXPECT_EQ(Get<std::string>(*query, "id"), std::nullopt);
  EXPECT_EQ(Get<bool>(*query, "born"), std::nullopt);
  EXPECT_EQ(TakeErrors(),
            (std::vector<ErrorRecord>{Internal(kErrFieldName), Internal(kErrFieldTypedRead, "name"),
                                      Internal(kErrFieldTypedRead, "id"), Internal(kErrFieldTypedRead, "born")}));
}

TEST_F(TypedAccess, ARangeOverNoRowsIsEmptyAndARangeStartsAtTheFirstRow) {
  auto none = Query("SELECT * FROM t WHERE id > 10");
  int steps = 0;
  for (TQuellarQry& row : Rows(*none)) steps += static_cast<int>(row.RecNo());
  EXPECT_EQ(steps, 0);

  auto query = Query("SELECT id FROM t ORDER BY id");
  // Starting from the last row, the loop collects 1, 2, 3 only if the range first goes back to the
  // top.
  query->GoBottom();
  std::vector<int> ids;
  for (TQuellarQry& row : Rows(*query)) ids.push_back(*Get<int>(row, "id"));
  EXPECT_EQ(ids, (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(query->Eof());
}

TEST_F(TypedAccess, AHandleEndsItsQueryWhenItGoesOutOfScope) {
  const size_t before = Registered();
  {
    QueryHandle handle(srv_->Query("SELECT id FROM t ORDER BY id"));
    EXPECT_EQ(Registered(), before + 1);
    std::vector<int> ids;
    for (TQuellarQry& row : handle.rows()) ids.push_back(*Get<int>(row, "id"));
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(handle.Get<int>("id"), 3);  // at the end the query stays on its last row
    // Moving hands the registration over: the count stays at before + 1 and the old handle tests
    // false, so the query is ended once, by `moved`.
    QueryHandle moved = std::move(handle);
    EXPECT_FALSE(handle);
    EXPECT_EQ(Registered(), before + 1);
  }
  EXPECT_EQ(Registered(), before);
  EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(TypedAccess, ATransactionRollsBackUnlessCommitted) {
  struct Case {
    const char* name;
    bool commit;
    const char* expected;
  };
  const Case cases[] = {{"left without commit", false, "ana"}, {"committed", true, "eve"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Runs before the guard opens, so a rollback returns to 'ana', and each case starts from the
    // same name.
    Exec("UPDATE t SET name = 'ana' WHERE id = 1");
    {
      Transaction transaction(*srv_);
      EXPECT_TRUE(transaction.active());
      Exec("UPDATE t SET name = 'eve' WHERE id = 1");
      if (c.commit) {
        EXPECT_TRUE(transaction.Commit());
      }
      // After Commit the guard is no longer active and its end changes nothing; otherwise the end
      // of this block rolls back.
      EXPECT_EQ(transaction.active(), !c.commit);
    }
    // Read after the block, when the guard's destructor has run. RTrim takes off padding, as this
    // test leaves the pad setting alone.
    QueryHandle check(srv_->Query("SELECT name FROM t WHERE id = 1"));
    EXPECT_EQ(RTrim(check.Get<std::string>("name").value_or("")), c.expected);
  }
  EXPECT_TRUE(TakeErrors().empty());
}

}  // namespace
}  // namespace quellar::test

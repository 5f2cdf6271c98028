// The C++ surface beside the by-name one: Get<T> with NULL as an empty
// optional, the row range, the query handle that ends its query, and the
// transaction guard that rolls back unless committed.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "quellar/core/text.h"
#include "quellar/query/query_handle.h"
#include "quellar/query/row.h"
#include "quellar/query/rows.h"
#include "quellar/query/typed_fields.h"
#include "quellar/server/transaction.h"
#include "tests/query/query_fixture.h"

namespace quellar::test {
namespace {

using Int128 = __int128;

std::string DecimalText(Int128 value) {
  const bool negative = value < 0;
  auto magnitude = static_cast<unsigned __int128>(negative ? -(value + 1) : value) + (negative ? 1 : 0);
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(magnitude % 10)));
    magnitude /= 10;
  } while (magnitude != 0);
  return (negative ? "-" : "") + digits;
}

template <class... Types>
struct TypeList {};
// Every integer type Get<T> takes, the fixed-width ones and the standard
// names of the same widths.
using IntegerTypes = TypeList<int8_t, uint8_t, int16_t, uint16_t, int32_t, uint32_t, int64_t, uint64_t, char, short,
                              unsigned, long long, unsigned long long>;
using FloatingTypes = TypeList<float, double, long double>;

template <class... Types, class Body>
void ForEachType(TypeList<Types...> /*types*/, Body&& body) {
  (body.template operator()<Types>(), ...);
}

template <class T>
std::string TypeName() {
  if constexpr (std::is_same_v<T, float>) {
    return "float";
  } else if constexpr (std::is_floating_point_v<T>) {
    return "never refused";
  } else {
    return std::string(std::is_signed_v<T> ? "int" : "uint") + std::to_string(sizeof(T) * 8) + "_t";
  }
}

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

  /// Get<T> of the field: `expected` when it holds a value, else nothing
  /// and a 9035 that shows the value as `shown`.
  template <class T>
  void ExpectRead(TQuellarQry& row, const char* field, std::optional<T> expected, const std::string& shown) {
    SCOPED_TRACE(TypeName<T>() + " (" + std::to_string(sizeof(T)) + " bytes)");
    EXPECT_EQ(Get<T>(row, field), expected);
    const std::vector<ErrorRecord> refused{
        Internal(kErrFieldTypedRead, std::string(field) + ": " + shown + " does not fit in " + TypeName<T>())};
    EXPECT_EQ(TakeErrors(), expected ? std::vector<ErrorRecord>{} : refused);
  }

  /// Every integer Get<T> of the field, whose value is `whole` (none when
  /// it has a fraction): the value when T's range holds it, else a 9035.
  void ExpectIntegerReads(TQuellarQry& row, const char* field, std::optional<Int128> whole, const std::string& shown) {
    ForEachType(IntegerTypes{}, [&]<class T>() {
      const bool fits = whole && *whole >= std::numeric_limits<T>::min() && *whole <= std::numeric_limits<T>::max();
      ExpectRead<T>(row, field, fits ? std::optional<T>(static_cast<T>(*whole)) : std::nullopt, shown);
    });
  }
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

// Get<std::string> gives a text as the server holds it, with its own blanks
// and bytes and none added, whatever Q_SETPADRIGHT says, from a stored query
// and from a forward-only one alike; FieldGet keeps padding it to the field's
// width while the setting is on.
TEST_F(TypedAccess, GetOfATextGivesTheServersTextUnpadded) {
  Exec("CREATE TABLE texts (id INT PRIMARY KEY, c CHAR(8), v VARCHAR(8), m TEXT, b VARBINARY(8))");
  Exec(
      "INSERT INTO texts VALUES (1, 'ab', ' ab  ', 'memo ', x'610062'), (2, '', '', '', ''), "
      "(3, NULL, NULL, NULL, NULL)");
  struct Case {
    int id;
    const char* field;
    std::optional<std::string> server;
  };
  const Case cases[] = {
      {1, "c", "ab"},         {1, "v", " ab  "},      {1, "m", "memo "},      {1, "b", std::string("a\0b", 3)},
      {2, "c", ""},           {2, "v", ""},           {2, "m", ""},           {2, "b", ""},
      {3, "c", std::nullopt}, {3, "v", std::nullopt}, {3, "m", std::nullopt}, {3, "b", std::nullopt},
  };
  for (const bool pad : {true, false}) {
    ScopedSetting padRight(Q_SETPADRIGHT, pad);
    for (const bool forwardOnly : {false, true}) {
      for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " of row " + std::to_string(c.id) + (pad ? ", padded" : "") +
                     (forwardOnly ? ", forward-only" : ""));
        const std::string sql = "SELECT c, v, m, b FROM texts WHERE id = " + std::to_string(c.id);
        QueryHandle query(forwardOnly ? srv_->StreamQuery(sql) : srv_->Query(sql));
        EXPECT_EQ(query.Get<std::string>(c.field), c.server);
        // FieldGet: the same text, followed by the padding's blanks only.
        const std::string server = c.server.value_or("");
        const std::string held = query->FieldGet(Value(c.field)).text();
        ASSERT_GE(held.size(), server.size());
        EXPECT_EQ(held.substr(0, server.size()), server);
        EXPECT_EQ(held.find_first_not_of(' ', server.size()), std::string::npos);
        if (!pad) {
          EXPECT_EQ(held, server);
        }
        if (pad && std::string_view(c.field) == "c") {
          EXPECT_GE(held.size(), 8u);
        }
      }
    }
  }
  EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(TypedAccess, AChangedFieldReadsAsItsNewValue) {
  auto query = Query("SELECT * FROM t WHERE id = 2");
  EXPECT_EQ(Get<double>(*query, "ratio"), std::nullopt);
  query->FieldPut(Value("ratio"), Value::Real(2.5, 1));
  EXPECT_EQ(Get<double>(*query, "ratio"), 2.5);
  ExpectRead<int>(*query, "ratio", std::nullopt, "2.5");
  query->FieldPut(Value("ratio"), Value::Real(-300, 1));
  ExpectRead<int>(*query, "ratio", -300, "-300.0");
  ExpectRead<int8_t>(*query, "ratio", std::nullopt, "-300.0");
  query->Undo(Value("ratio"));
  EXPECT_EQ(Get<double>(*query, "ratio"), std::nullopt);
}

// NULL is told from the cells of the row the buffers hold, never from the row
// the cursor stands on: a blank row kept after its insert ran (the reload
// that follows was refused: the subquery gives two rows once row 4 is in)
// holds blank values over a cursor row of NULLs, and a row moved to while
// append mode is still on holds its own NULLs.
TEST_F(TypedAccess, NullIsToldByTheRowTheBuffersHold) {
  struct Case {
    const char* name;
    std::string sql;
    std::function<void(TQuellarQry&)> act;
    bool null;  ///< the buffers hold row 2's NULLs, else a blank row
    std::vector<int> refused;
  };
  const Case cases[] = {
      {"a blank row whose insert ran and whose reload was refused",
       "SELECT * FROM t WHERE id < (SELECT id FROM t WHERE id > 2) ORDER BY id",
       [](TQuellarQry& q) {
         q.GoTo(Value(2));
         q.GetBlankRow(Value(false));
         q.FieldPut(Value("id"), Value(4));
         q.Save();
       },
       false,
       {1242}},
      {"a row moved to after GetBlankRow",
       "SELECT * FROM t ORDER BY id",
       [](TQuellarQry& q) {
         q.GoTo(Value(1));
         q.GetBlankRow(Value(false));
         q.GoTo(Value(2));
       },
       true,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Exec("DELETE FROM t WHERE id > 3");
    QueryHandle query(srv_->Query(c.sql));
    ASSERT_EQ(query->RecNo(), 1);
    c.act(*query);
    std::vector<int> codes;
    for (const ErrorRecord& e : TakeErrors()) codes.push_back(e.subCode);
    EXPECT_EQ(codes, c.refused);
    // A blank text is the blank row's value, padded as GetBlankRow made it.
    const std::string blank = query->FieldGet(Value("name")).text();
    EXPECT_EQ(query.Get<std::string>("name"), c.null ? std::nullopt : std::optional<std::string>(blank));
    EXPECT_EQ(query.Get<double>("ratio"), c.null ? std::nullopt : std::optional<double>(0));
    EXPECT_EQ(query.Get<uint64_t>("big"), c.null ? std::nullopt : std::optional<uint64_t>(0));
    EXPECT_EQ(query.Get<bool>("ok"), c.null ? std::nullopt : std::optional<bool>(false));
  }
  EXPECT_TRUE(TakeErrors().empty());
}

// A row object's values put back into the buffers (SetData) read with the
// NULL flags of the row the object was made over, wherever the cursor went
// since and whatever the query loaded since.
TEST_F(TypedAccess, ARowObjectPutBackReadsWithItsOwnRowsNulls) {
  struct Case {
    const char* name;
    int from, to;
    bool refresh;
  };
  const Case cases[] = {
      {"row 2's NULLs put back over row 1", 2, 1, false},
      {"row 1's values put back over row 2's NULLs", 1, 2, false},
      {"row 2's NULLs put back after a reload", 2, 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QueryHandle query(srv_->Query("SELECT * FROM t ORDER BY id"));
    query->GoTo(Value(c.from));
    const auto row = query->GetRowObj().as<TQuellarRow>();
    ASSERT_TRUE(row);
    if (c.refresh) query->Refresh();
    query->GoTo(Value(c.to));
    row->SetData();
    const bool null = c.from == 2;
    EXPECT_EQ(query.Get<std::string>("name"), null ? std::nullopt : std::optional<std::string>("ana"));
    EXPECT_EQ(query.Get<double>("ratio"), null ? std::nullopt : std::optional<double>(0.5));
    EXPECT_EQ(query.Get<bool>("ok"), null ? std::nullopt : std::optional<bool>(true));
    // The next move reads its own row again.
    query->GoTo(Value(3));
    EXPECT_EQ(query.Get<std::string>("name"), std::optional<std::string>(""));
  }
  EXPECT_TRUE(TakeErrors().empty());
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

// Every integer column type at its limits and at the limits of every
// integer width, read as every integer type: a value in T's range reads as
// itself, any other is refused.
TEST_F(TypedAccess, IntegerReadsTakeExactlyTheValuesTheTypeHolds) {
  struct IntegerColumn {
    const char* type;
    Int128 min, max;
  };
  const IntegerColumn columns[] = {
      {"TINYINT", -128, 127},
      {"TINYINT UNSIGNED", 0, 255},
      {"SMALLINT", -32768, 32767},
      {"SMALLINT UNSIGNED", 0, 65535},
      {"MEDIUMINT", -8388608, 8388607},
      {"MEDIUMINT UNSIGNED", 0, 16777215},
      {"INT", std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()},
      {"INT UNSIGNED", 0, std::numeric_limits<uint32_t>::max()},
      {"BIGINT", std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()},
      {"BIGINT UNSIGNED", 0, std::numeric_limits<uint64_t>::max()},
      {"BIT(64)", 0, std::numeric_limits<uint64_t>::max()},
  };
  for (const IntegerColumn& column : columns) {
    SCOPED_TRACE(column.type);
    std::vector<Int128> values{column.min, column.max, -1, 0, 1};
    for (int bits : {7, 8, 15, 16, 31, 32, 63, 64}) {
      const Int128 edge = Int128{1} << bits;
      values.insert(values.end(), {edge - 1, edge, -edge, -edge - 1});
    }
    Exec("DROP TABLE IF EXISTS limits");
    Exec(std::string("CREATE TABLE limits (id INT AUTO_INCREMENT PRIMARY KEY, v ") + column.type + ")");
    std::vector<Int128> stored;
    for (Int128 v : values) {
      if (v < column.min || v > column.max) continue;
      Exec("INSERT INTO limits (v) VALUES (" + DecimalText(v) + ")");
      stored.push_back(v);
    }
    auto query = Query("SELECT v FROM limits ORDER BY id");
    size_t i = 0;
    for (TQuellarQry& row : Rows(*query)) {
      ASSERT_LT(i, stored.size());
      SCOPED_TRACE(DecimalText(stored[i]));
      ExpectIntegerReads(row, "v", stored[i], DecimalText(stored[i]));
      ++i;
    }
    EXPECT_EQ(i, stored.size());
  }
}

// Exact decimals with and without fractions, up to 65 digits, and the
// floating types, read as every integer and floating type.
TEST_F(TypedAccess, NumbersWithDecimalsAndFloatingNumbersReadOnlyWhereTheyFit) {
  const Int128 beyond = Int128{1} << 100;  // fits no integer type
  struct Case {
    const char* type;
    const char* literal;
    std::optional<Int128> whole;  // none: the value has a fraction
    const char* shown;            // the value in a refusal
    double asDouble;
    bool fitsFloat = true;
    std::optional<long double> asLongDouble{};  // when not the double's
  };
  const Case cases[] = {
      {"DECIMAL(5,2)", "1.75", std::nullopt, "1.75", 1.75},
      {"DECIMAL(5,2)", "-1.75", std::nullopt, "-1.75", -1.75},
      {"DECIMAL(5,2)", "5.00", 5, "5.00", 5},
      {"DECIMAL(5,2)", "-0.50", std::nullopt, "-0.50", -0.5},
      {"DECIMAL(1,1)", "-0.9", std::nullopt, "-0.9", -0.9},
      {"DECIMAL(5,5)", "0.00001", std::nullopt, "0.00001", 0.00001},
      {"DECIMAL(3,0)", "-128", -128, "-128", -128},
      {"DECIMAL(20,0)", "18446744073709551615", Int128{std::numeric_limits<uint64_t>::max()}, "18446744073709551615",
       18446744073709551615.0, true, 18446744073709551615.0L},
      {"DECIMAL(20,0)", "18446744073709551616", Int128{1} << 64, "18446744073709551616", 18446744073709551616.0},
      {"DECIMAL(30,10)", "-9223372036854775808", std::numeric_limits<int64_t>::min(), "-9223372036854775808.0000000000",
       -9223372036854775808.0},
      {"DECIMAL(30,10)", "-9223372036854775809", -(Int128{1} << 63) - 1, "-9223372036854775809.0000000000",
       -9223372036854775809.0, true, -9223372036854775809.0L},
      {"DECIMAL(30,10)", "9223372036854775807.0000000001", std::nullopt, "9223372036854775807.0000000001",
       9223372036854775807.0, true, 9223372036854775807.0000000001L},
      {"DECIMAL(30,2)", "1234567890123456789012345678.25", std::nullopt, "1234567890123456789012345678.25",
       1234567890123456789012345678.25, true, 1234567890123456789012345678.25L},
      {"DECIMAL(65,0)", "99999999999999999999999999999999999999999999999999999999999999999", beyond,
       "99999999999999999999999999999999999999999999999999999999999999999", 1e65, false,
       99999999999999999999999999999999999999999999999999999999999999999.0L},
      {"DECIMAL(65,30)", "-12345678901234567890123456789012345.000000000000000000000000000001", std::nullopt,
       "-12345678901234567890123456789012345.000000000000000000000000000001", -1.2345678901234568e34, true,
       -12345678901234567890123456789012345.000000000000000000000000000001L},
      {"DECIMAL(65,30)", "0", 0, "0", 0},
      {"DOUBLE", "4294967296", Int128{1} << 32, "4294967296", 4294967296.0},
      {"DOUBLE", "1e19", Int128{10000000000000000000u}, "10000000000000000000", 1e19},
      {"DOUBLE", "18446744073709551616", Int128{1} << 64, "18446744073709551616", 18446744073709551616.0},
      {"DOUBLE", "-9223372036854775808", std::numeric_limits<int64_t>::min(), "-9223372036854775808",
       -9223372036854775808.0},
      {"DOUBLE", "0.5", std::nullopt, "0.5", 0.5},
      {"DOUBLE", "-2.5e-7", std::nullopt, "-0.00000025", -2.5e-7},
      {"DOUBLE", "1e300", beyond, "1e300", 1e300, false},
      {"DOUBLE", "-1e-300", std::nullopt, "-1e-300", -1e-300, false},
      {"DOUBLE", "3.5e38", beyond, "3.5e38", 3.5e38, false},
      {"DOUBLE", "-3.4e38", beyond, "-3.4e38", -3.4e38},
      {"DOUBLE(20,10)", "10000000000.0000000000", 10000000000, "10000000000.0000000000", 1e10},
      {"FLOAT", "65504", 65504, "65504", 65504},
      {"FLOAT", "3.5", std::nullopt, "3.5", 3.5},
      {"FLOAT", "-3.40282e38", beyond, "-3.40282e38", -3.40282e38},
      {"FLOAT(7,4)", "999.9999", std::nullopt, "999.9999", 999.9999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.literal);
    Exec("DROP TABLE IF EXISTS n");
    Exec(std::string("CREATE TABLE n (v ") + c.type + ")");
    Exec(std::string("INSERT INTO n VALUES (") + c.literal + ")");
    auto query = Query("SELECT v FROM n");
    ExpectIntegerReads(*query, "v", c.whole, c.shown);
    ExpectRead<double>(*query, "v", c.asDouble, c.shown);
    ExpectRead<float>(*query, "v", c.fitsFloat ? std::optional<float>(static_cast<float>(c.asDouble)) : std::nullopt,
                      c.shown);
    ExpectRead<long double>(*query, "v", c.asLongDouble.value_or(static_cast<long double>(c.asDouble)), c.shown);
  }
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

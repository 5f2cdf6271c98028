// Field access by position and by name: the descriptors' elements, the
// current row's values, writes, and the internal errors with their results.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/query/query_fixture.h"

namespace quellar::test {
namespace {

// Checks how a loaded query object answers for its columns, by position or by name, and how it
// reads and writes the current row. SetUp leaves q_ on the first of two rows. Positions count from
// 1, and a column's value sits in the row buffer under its name with an underscore in front.
// Errors collect as records, and the tests compare them in order, taking them after a failing call
// so that the next check sees only new ones.
class FieldsTest : public QueryFixture {
 protected:
  FieldsTest() : QueryFixture("fields") {}

  void SetUp() override {
    QueryFixture::SetUp();
    Exec("CREATE TABLE t (id INT PRIMARY KEY, name VARCHAR(10), total DECIMAL(10,2), born DATE)");
    Exec("INSERT INTO t VALUES (1, 'Ann', 12.50, '2001-02-03'), (2, 'Bob', NULL, NULL)");
    q_ = Query("SELECT id, name, total, born FROM t ORDER BY id");
    // A fatal failure in SetUp keeps the test body from running, so no test works on a query that
    // failed to load.
    ASSERT_TRUE(errors_.records().empty());
  }

  std::shared_ptr<TQuellarQry> q_;
};

using Records = std::vector<ErrorRecord>;

struct LookupCase {
  Value field;
  int64_t position;  // FieldPos, or the position FieldToNum gives
  Records errors;
};

TEST_F(FieldsTest, FieldPosFindsTheLowerCasedNameInFull) {
  // The name is lowered but not trimmed, so "TOTAL" is found and " name" is not. Position 0 means
  // no field, and blank, empty and NIL names report the same error as an unknown one.
  const std::vector<LookupCase> cases = {
      {"name", 2, {}},
      {"Name", 2, {}},
      {"TOTAL", 3, {}},
      {" name", 0, {Internal(kErrFieldName)}},
      {"name ", 0, {Internal(kErrFieldName)}},
      {"", 0, {Internal(kErrFieldName)}},
      {"   ", 0, {Internal(kErrFieldName)}},
      {"nosuch", 0, {Internal(kErrFieldName)}},
      {{}, 0, {Internal(kErrFieldName)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field.str());
    EXPECT_EQ(q_->FieldPos(c.field), c.position);
    EXPECT_EQ(TakeErrors(), c.errors);
  }
}

TEST_F(FieldsTest, FieldNameAnswersPositionsWithinTheColumns) {
  const std::vector<std::pair<Value, std::string>> cases = {{1, "id"}, {4, "born"}, {0, ""},
                                                            {5, ""},   {-1, ""},    {{}, ""}};
  for (const auto& [position, name] : cases) {
    SCOPED_TRACE(position.str());
    EXPECT_EQ(q_->FieldName(position), name);
    // An empty expected name doubles as the mark of a failing position, the only case that may
    // leave a record.
    EXPECT_EQ(TakeErrors(), name.empty() ? Records{Internal(kErrFieldPosition)} : Records{});
  }
}

TEST_F(FieldsTest, FieldGetGivesOneValueByPositionAndByNameInAnyCase) {
  Value byPosition = q_->FieldGet(Value(2));
  // Only the first characters are compared because a loaded text can carry trailing blanks, as the
  // "Ann " in the old row shows further down.
  EXPECT_EQ(byPosition.text().substr(0, 3), "Ann");
  for (const char* name : {"NAME", "name", "Name"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(q_->FieldGet(Value(name)).exactEquals(byPosition)) << name;
  }
  EXPECT_EQ(q_->FieldPos(Value("Name")), 2);
  EXPECT_TRUE(errors_.records().empty());
}

struct ReadErrorCase {
  Value field;
  Records errors;
};

TEST_F(FieldsTest, FieldGetOfNoFieldReportsAndGivesNil) {
  // One failed read leaves two records: first the lookup's, about the name or the position, then
  // the read's own. NIL is treated as a position, not as a name.
  const std::vector<ReadErrorCase> cases = {
      {"nosuch", {Internal(kErrFieldName), Internal(kErrFieldRead)}},
      {" name ", {Internal(kErrFieldName), Internal(kErrFieldRead)}},  // positions are found untrimmed
      {0, {Internal(kErrFieldPosition), Internal(kErrFieldRead)}},
      {5, {Internal(kErrFieldPosition), Internal(kErrFieldRead)}},
      {{}, {Internal(kErrFieldPosition), Internal(kErrFieldRead)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field.str());
    EXPECT_TRUE(q_->FieldGet(c.field).isNil());
    EXPECT_EQ(TakeErrors(), c.errors);
  }
  // A field whose entry is gone from the current-row buffer.
  q_->hRow.hash()->erase(Value("_total"));
  // The descriptors still know column 3, so the lookup succeeds and each of the two calls adds the
  // read error alone.
  EXPECT_TRUE(q_->FieldGet(Value(3)).isNil());
  EXPECT_TRUE(q_->FieldGet(Value("total")).isNil());
  EXPECT_EQ(TakeErrors(), (Records{Internal(kErrFieldRead), Internal(kErrFieldRead)}));
}

TEST_F(FieldsTest, FieldGetAfterTheBufferWasRebuiltFindsTheEntriesAgain) {
  // Entries added before the columns' own move them within the buffer.
  for (const char* key : {"_a", "_b", "_c", "_d"}) q_->hRow.put(Value(key), Value(key));
  EXPECT_EQ(q_->FieldGet(Value(1)).asInt(), 1);
  EXPECT_EQ(q_->FieldGet(Value(4)).date().year(), 2001);
  // The new hash ignores case, so the column id finds its value under "_ID". A position remembered
  // from the old hash would not do here.
  q_->hRow = Value::NewHash(true);
  q_->hRow.put(Value("_ID"), Value(7));
  EXPECT_EQ(q_->FieldGet(Value(1)).asInt(), 7);
  q_->Skip();
  EXPECT_EQ(q_->FieldGet(Value(1)).asInt(), 2);
  // Skip wrote row 2 into the replaced hash: id went into the existing "_ID" entry and the other
  // three columns were added, which makes 4 and not 5.
  EXPECT_EQ(q_->hRow.size(), 4u);
  EXPECT_TRUE(errors_.records().empty());
}

TEST_F(FieldsTest, FieldPutStoresValuesOfTheFieldsKindIntoTheCurrentRowOnly) {
  // The text is trimmed on both sides before it is stored, and the stored value is what the call
  // returns.
  Value stored = q_->FieldPut(Value("NAME"), Value("  Eve  "));
  EXPECT_TRUE(stored.exactEquals(Value("Eve")));
  EXPECT_TRUE(q_->hRow.get(Value("_name")).exactEquals(Value("Eve")));
  EXPECT_EQ(q_->hOldRow.get(Value("_name")).text().substr(0, 4), "Ann ");
  EXPECT_EQ(q_->FieldPut(Value(3), Value(Value::Real(9.5, 2))).asDouble(), 9.5);
  EXPECT_TRUE(errors_.records().empty());

  // Another kind is refused and the value kept.
  EXPECT_TRUE(q_->FieldPut(Value("name"), Value(5)).isNil());
  EXPECT_EQ(TakeErrors(), Records{Internal(kErrFieldKind)});
  EXPECT_TRUE(q_->FieldGet(Value("name")).text().starts_with("Eve"));
  errors_.clear();

  // No such field: a name is reported, a position is not.
  EXPECT_TRUE(q_->FieldPut(Value("nosuch"), Value(1)).isNil());
  EXPECT_EQ(TakeErrors(), Records{Internal(kErrFieldName)});
  EXPECT_TRUE(q_->FieldPut(Value(9), Value(1)).isNil());
  EXPECT_TRUE(q_->FieldPut(Value(0), Value(1)).isNil());
  EXPECT_TRUE(errors_.records().empty());

  // A NIL current value takes any kind.
  q_->hRow.put(Value("_born"), Value());
  // With NIL in the buffer there is no kind to compare with, so even a text goes into the DATE
  // column.
  EXPECT_TRUE(q_->FieldPut(Value("born"), Value("x")).exactEquals(Value("x")));
}

// mysqlType is a Value because a known field answers with a number and an unknown one with the
// text "U".
struct DescriptorCase {
  Value field;
  std::string type;
  Value mysqlType;
  int64_t length, decimals;
  Records errors;
};

TEST_F(FieldsTest, DescriptorQuestionsByPositionOrName) {
  // The length is a display width: DECIMAL(10,2) has ten digits, a sign and a point, which makes
  // 12, and a date such as 2001-02-03 has 10 characters. An unknown name reports an error, a
  // position out of range does not.
  const std::vector<DescriptorCase> cases = {
      {1, "N", 3, 11, 0, {}},       {"total", "N", 246, 12, 2, {}},
      {"BORN", "D", 10, 10, 0, {}}, {"nosuch", "U", "U", 0, 0, {Internal(kErrFieldName)}},
      {7, "U", "U", 0, 0, {}},      {0, "U", "U", 0, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field.str());
    EXPECT_EQ(q_->FieldType(c.field), c.type);
    // Each question looks the field up anew and reports again, so the records are taken after
    // every call.
    EXPECT_EQ(TakeErrors(), c.errors);
    EXPECT_TRUE(q_->FieldMySqlType(c.field).exactEquals(c.mysqlType)) << q_->FieldMySqlType(c.field).str();
    EXPECT_EQ(TakeErrors(), c.errors);
    EXPECT_EQ(q_->FieldLen(c.field), c.length);
    EXPECT_EQ(TakeErrors(), c.errors);
    EXPECT_EQ(q_->FieldDec(c.field), c.decimals);
    EXPECT_EQ(TakeErrors(), c.errors);
  }
  EXPECT_EQ(q_->FCount(), 4);
  EXPECT_EQ(q_->LastRec(), 2);
  EXPECT_EQ(q_->RecCount(), 2);
}

struct VerifyCase {
  int position;
  Value value;
  Value expected;
};

TEST_F(FieldsTest, VerifyValueTypesRawAndStoredValuesByTheFieldsLetter) {
  // With padding on, "Eve" could come back with trailing blanks and fail the exact comparison.
  ScopedSetting noPadding(Q_SETPADRIGHT, false);
  // The column decides the type: "42abc" gives its leading number 42, and NIL gives that column's
  // empty value, which is 0, "" or an empty date. A number given for the text column passes
  // unchanged, and positions 0 and 5 give NIL without an error.
  const std::vector<VerifyCase> cases = {
      {1, "42abc", 42},
      {1, Value(7), 7},
      {1, {}, 0},
      {1, true, 0},
      {2, "Eve", "Eve"},
      {2, {}, ""},
      {2, Value(3), Value(3)},
      {3, " -1.25", Value::Real(-1.25, 2)},
      {4, "2024-02-29", Date::FromYmd(2024, 2, 29)},
      {4, "   ", Date()},
      {4, {}, Date()},
      {4, Date::FromYmd(2020, 1, 1), Date::FromYmd(2020, 1, 1)},
      {5, "x", {}},
      {0, "x", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.position) + " " + c.value.str());
    Value typed = q_->VerifyValue(Value(c.position), c.value);
    EXPECT_TRUE(typed.exactEquals(c.expected)) << typed.str();
    // The free function takes the query as its first argument and has to agree with the method;
    // without a query it gives NIL.
    EXPECT_TRUE(VERIFYVALUE(Value(q_), Value(c.position), c.value).exactEquals(typed));
  }
  EXPECT_TRUE(VERIFYVALUE(Value(), Value(1), Value("1")).isNil());
  EXPECT_TRUE(errors_.records().empty());
}

}  // namespace
}  // namespace quellar::test

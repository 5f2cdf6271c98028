// Field descriptor records: the type mapping under both logical settings, the
// case of names under both case settings, lengths, flags and defaults; and
// the flag test MYAND.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quellar/core/settings.h"
#include "tests/client/client_fixture.h"
#include "tests/client/every_type.h"

namespace quellar::test {
namespace {

using Structure = ClientTest;

// Restores the library settings a test changes.
class SettingsGuard {
 public:
  // Called without an argument, both functions return the setting in force. The destructor hands
  // the saved values back, so a test that an ASSERT ends early still restores them.
  SettingsGuard() : caseSensitive_(Q_SETCASESENSITIVE()), logical_(Q_LOGICALVALUE()) {}
  ~SettingsGuard() {
    Q_SETCASESENSITIVE(Value(caseSensitive_));
    Q_LOGICALVALUE(Value(logical_));
  }

 private:
  bool caseSensitive_;
  bool logical_;
};

// The length stays at 1, where codes 1 and 16 can become logical. These two are the rows whose
// letters differ: code 1 gives L with the setting on and N with it off. Codes outside the known
// set, such as -1 and 1000, fall back to U.
TEST(FieldTypeLetter, EveryTypeCode) {
  struct Case {
    int code;
    char logicalOn;
    char logicalOff;
  };
  const Case cases[] = {
      {0, 'N', 'N'},    {1, 'L', 'N'},   {2, 'N', 'N'},   {3, 'N', 'N'},   {4, 'N', 'N'},   {5, 'N', 'N'},
      {6, 'U', 'U'},    {7, 'T', 'T'},   {8, 'N', 'N'},   {9, 'N', 'N'},   {10, 'D', 'D'},  {11, 'C', 'C'},
      {12, 'C', 'C'},   {13, 'N', 'N'},  {14, 'U', 'U'},  {15, 'U', 'U'},  {16, 'L', 'N'},  {17, 'U', 'U'},
      {245, 'U', 'U'},  {246, 'N', 'N'}, {247, 'U', 'U'}, {248, 'U', 'U'}, {249, 'U', 'U'}, {250, 'M', 'M'},
      {251, 'M', 'M'},  {252, 'M', 'M'}, {253, 'C', 'C'}, {254, 'C', 'C'}, {255, 'U', 'U'}, {-1, 'U', 'U'},
      {1000, 'U', 'U'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(FieldTypeLetter(c.code, 1, true), c.logicalOn);
    EXPECT_EQ(FieldTypeLetter(c.code, 1, false), c.logicalOff);
  }
}

// Only a TINY or BIT column of length 1 can hold nothing but a truth value;
// a wider one is a number whatever the logical setting.
TEST(FieldTypeLetter, TinyAndBitAreLogicalOnlyAtLengthOne) {
  struct Case {
    int code;
    uint64_t length;
    char logicalOn;
  };
  // Length 0 also gives N, so the rule is equality with 1 and not an upper bound. The last row,
  // code 2 with length 1, shows that the length alone does not make a column logical.
  const Case cases[] = {{1, 1, 'L'},  {1, 0, 'N'},  {1, 2, 'N'},   {1, 3, 'N'},   {1, 4, 'N'},
                        {16, 1, 'L'}, {16, 2, 'N'}, {16, 12, 'N'}, {16, 64, 'N'}, {2, 1, 'N'}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + " of length " + std::to_string(c.length));
    EXPECT_EQ(FieldTypeLetter(c.code, c.length, true), c.logicalOn);
    // With the setting off the answer is N for every row, so the table needs no second letter.
    EXPECT_EQ(FieldTypeLetter(c.code, c.length, false), 'N');
  }
}

// The columns as the server reports them: TINYINT(1) and BOOLEAN have length
// 1, a plain TINYINT 4 (3 unsigned), BIT(n) n.
TEST_F(Structure, SmallIntegerColumnsAreLogicalOnlyAtLengthOne) {
  // The guard must exist before the next line changes the setting, or it would save the changed
  // value.
  SettingsGuard guard;
  Q_LOGICALVALUE(Value(true));
  struct Case {
    const char* definition;
    const char* letter;
  };
  const Case cases[] = {
      {"TINYINT", "N"}, {"TINYINT(1)", "L"}, {"BOOLEAN", "L"}, {"TINYINT(2)", "N"},          {"TINYINT UNSIGNED", "N"},
      {"BIT(1)", "L"},  {"BIT(2)", "N"},     {"BIT(12)", "N"}, {"TINYINT(1) UNSIGNED", "L"}, {"BIT(64)", "N"},
  };
  // Builds one column per case, named by its index: "c0 TINYINT, c1 TINYINT(1), c2 BOOLEAN" and so
  // on. The column order is therefore the order of the cases, and the closing bracket is added in
  // the Exec call.
  std::string create = "CREATE TABLE small (";
  for (size_t i = 0; i < std::size(cases); ++i) {
    create += (i ? ", c" : "c") + std::to_string(i) + " " + cases[i].definition;
  }
  ASSERT_TRUE(Exec(create + ")"));
  // The table has no rows, so the letters come from the column metadata alone. The logical setting
  // travels as the third argument.
  const Value records = MYSQLRESULTSTRUCTURE(Store("SELECT * FROM small"), Value(false), Value(Q_LOGICALVALUE()));
  ASSERT_EQ(records.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].definition);
    // Records are counted from 1 and the cases from 0, hence i + 1.
    EXPECT_EQ(records.at(i + 1).at(kFieldLetter).text(), cases[i].letter);
  }
}

class StructureOfEveryType : public ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    ASSERT_TRUE(Exec(CreateEveryTypeTable("EveryType")));
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
    // missing or unfilled table.
    ASSERT_TRUE(Exec(std::string("INSERT INTO EveryType") + kEveryTypeRows));
  }
};

TEST_F(StructureOfEveryType, TypeCodesAndLettersUnderBothLogicalSettings) {
  SettingsGuard guard;
  for (const bool logical : {true, false}) {
    SCOPED_TRACE(logical ? "Q_LOGICALVALUE on" : "Q_LOGICALVALUE off");
    Q_LOGICALVALUE(Value(logical));
    // The extra NULL column comes after all columns of the table. That is why the structure has
    // one record more than kEveryType, and why the last record is looked at separately below.
    const Value res = Store("SELECT *, NULL AS c_null FROM EveryType");
    const Value records = MYSQLRESULTSTRUCTURE(res, Value(Q_SETCASESENSITIVE()), Value(Q_LOGICALVALUE()));
    ASSERT_EQ(records.size(), std::size(kEveryType) + 1);
    for (size_t i = 0; i < std::size(kEveryType); ++i) {
      const TypedColumn& c = kEveryType[i];
      SCOPED_TRACE(c.definition);
      const Value record = records.at(i + 1);
      ASSERT_EQ(record.size(), 9u);
      EXPECT_EQ(record.at(kFieldType).asInt(), c.code);
      EXPECT_EQ(record.at(kFieldLetter).text(), logical ? c.logicalOn : c.logicalOff);
      // Masking with the expected bits and comparing with the same bits demands that each of them
      // is set. Further bits that the server reports do not fail the test.
      EXPECT_EQ(MYAND(record.at(kFieldFlags), Value(c.flagBits)).asInt(), c.flagBits);
      EXPECT_EQ(record.at(kFieldDefault).text(), "") << "query results carry no defaults";
      // One letter for each of the nine elements, in order, so a change of an element's kind is
      // noticed as well as a change of its value.
      EXPECT_EQ(Kinds(record), "CCCNNNNNC");
    }
    // Positions start at 1, so the size is the position of the last record, the one for c_null.
    // Its code 6 maps to U, as in the table of type codes above.
    const Value null = records.at(records.size());
    EXPECT_EQ(null.at(kFieldType).asInt(), 6);
    EXPECT_EQ(null.at(kFieldLetter).text(), "U");
    EXPECT_EQ(null.at(kFieldTable).text(), "") << "a computed column has no table";
  }
}

TEST_F(StructureOfEveryType, LengthsAndDecimals) {
  const Value res = Store("SELECT c_varchar, c_char, c_decimal, c_int FROM EveryType");
  const Value records = MYSQLRESULTSTRUCTURE(res, Value(false), Value(true));
  // The length follows from the column definition, while maxLength is the longest value among the
  // stored rows and so depends on kEveryTypeRows. At up to 4 bytes a character, a length of 120
  // stands for 30 characters and 20 for 5.
  struct Case {
    size_t column;
    int length;
    int maxLength;
    int decimals;
  };
  // Text lengths are bytes of the connection's character set (utf8mb4).
  const Case cases[] = {{1, 120, 4, 0}, {2, 20, 3, 0}, {3, 12, 5, 2}, {4, 11, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(records.at(c.column).at(kFieldName).text());
    EXPECT_EQ(records.at(c.column).at(kFieldLength).asInt(), c.length);
    EXPECT_EQ(records.at(c.column).at(kFieldMaxLength).asInt(), c.maxLength);
    EXPECT_EQ(records.at(c.column).at(kFieldDecimals).asInt(), c.decimals);
  }
}

// Element 1 is always lower-cased; element 2 only while case sensitivity is
// off, which is what the callers pass as the keep-table-case flag.
TEST_F(Structure, NamesAndTablesUnderBothCaseSettings) {
  SettingsGuard guard;
  ASSERT_TRUE(Exec("CREATE TABLE Clientes (Id INT NOT NULL AUTO_INCREMENT PRIMARY KEY, Name VARCHAR(30))"));
  struct Case {
    bool caseSensitive;
    const char* sql;
    std::vector<std::string> names;
    std::vector<std::string> tables;
  };
  // The names are lower-cased in all four rows, and only the tables follow the setting. With an
  // alias the record carries the alias and not the real table: Cl becomes "cl" or stays "Cl". The
  // computed column Two has an empty table. The statements spell Clientes exactly as it was
  // created, since table names can be case-sensitive on the server.
  const Case cases[] = {
      {false, "SELECT Id, Name AS FullName FROM Clientes", {"id", "fullname"}, {"clientes", "clientes"}},
      {true, "SELECT Id, Name AS FullName FROM Clientes", {"id", "fullname"}, {"Clientes", "Clientes"}},
      {false, "SELECT Cl.ID, Cl.Name, 1+1 AS Two FROM Clientes AS Cl", {"id", "name", "two"}, {"cl", "cl", ""}},
      {true, "SELECT Cl.ID, Cl.Name, 1+1 AS Two FROM Clientes AS Cl", {"id", "name", "two"}, {"Cl", "Cl", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sql) + (c.caseSensitive ? " (case-sensitive)" : ""));
    Q_SETCASESENSITIVE(Value(c.caseSensitive));
    const Value res = Store(c.sql);
    const Value records = MYSQLRESULTSTRUCTURE(res, Value(Q_SETCASESENSITIVE()), Value(Q_LOGICALVALUE()));
    std::vector<std::string> names, tables;
    for (size_t i = 1; i <= records.size(); ++i) {
      names.push_back(records.at(i).at(kFieldName).text());
      tables.push_back(records.at(i).at(kFieldTable).text());
    }
    // Comparing whole vectors also checks the number of columns and their order.
    EXPECT_EQ(names, c.names);
    EXPECT_EQ(tables, c.tables);
  }
}

TEST_F(Structure, AutoIncrementKeyFlagsAndTableDefaults) {
  ASSERT_TRUE(
      Exec("CREATE TABLE keyed (id INT NOT NULL AUTO_INCREMENT PRIMARY KEY, n INT NOT NULL DEFAULT 0,"
           " tag VARCHAR(8) NULL, code CHAR(3) DEFAULT 'abc', KEY (tag))"));
  // Yields a result handle that describes the columns but holds no rows. That is why the row count
  // is 0 here and every maxLength below is 0 too.
  const Value fields = MYSQLLISTFIELDS(h_, Value("keyed"));
  ASSERT_NE(fields.asInt(), 0) << MYSQLERROR(h_).text();
  EXPECT_EQ(MYSQLNUMROWS(fields).asInt(), 0);
  const Value records = MYSQLRESULTSTRUCTURE(fields, Value(false), Value(true));
  // The result is released before the records are read, so the records must hold their own values
  // and not refer to it.
  MYSQLFREERESULT(fields);
  ASSERT_EQ(records.size(), 4u);

  struct Case {
    const char* name;
    const char* defaultText;
    int flagsSet;    // every one of these bits is set
    int flagsClear;  // none of these is
  };
  // The rows tell the bits apart: n is merely NOT NULL and has 1 alone, tag merely has an index
  // and has 8 alone, and code has none of the four. Only id combines several, 1 | 2 | 512 = 515.
  const Case cases[] = {
      {"id", "0", 1 | 2 | 512, 8},  // as the server reports it
      {"n", "0", 1, 2 | 8 | 512},
      {"tag", "", 8, 1 | 2 | 512},
      {"code", "abc", 0, 1 | 2 | 8 | 512},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const Value record = records.at(i + 1);
    SCOPED_TRACE(c.name);
    EXPECT_EQ(record.at(kFieldName).text(), c.name);
    EXPECT_EQ(record.at(kFieldTable).text(), "keyed");
    EXPECT_EQ(record.at(kFieldDefault).text(), c.defaultText);
    EXPECT_EQ(record.at(kFieldMaxLength).asInt(), 0);
    // The first mask must come back whole and the second must come back as 0. A bit named in
    // neither mask is left unchecked, so other flags from the server do no harm.
    EXPECT_EQ(MYAND(record.at(kFieldFlags), Value(c.flagsSet)).asInt(), c.flagsSet);
    EXPECT_EQ(MYAND(record.at(kFieldFlags), Value(c.flagsClear)).asInt(), 0);
  }

  // The third argument is a name pattern. Of id, n, tag and code only the last matches "co%",
  // hence one record.
  const Value one = MYSQLLISTFIELDS(h_, Value("keyed"), Value("co%"));
  EXPECT_EQ(MYSQLRESULTSTRUCTURE(one).size(), 1u);
  MYSQLFREERESULT(one);
  // Failure shows as handle 0, with the reason left on the connection for MYSQLGETERRNO.
  EXPECT_EQ(MYSQLLISTFIELDS(h_, Value("no_such_table")).asInt(), 0);
  EXPECT_EQ(MYSQLGETERRNO(h_).asInt(), 1146);
  EXPECT_EQ(MYSQLLISTFIELDS(h_, Value()).asInt(), 0) << "a name that is no text is refused, not sent as null";
  EXPECT_NE(MYSQLGETERRNO(h_).asInt(), 0);
}

TEST_F(Structure, EmptyStructuresAndRepeatedCalls) {
  ASSERT_TRUE(Exec("CREATE TABLE t (a INT, b INT)"));
  // Handle 0 gives an empty array, so callers can loop over the outcome without testing the handle
  // first.
  EXPECT_EQ(MYSQLRESULTSTRUCTURE(Value(0)).size(), 0u);
  const Value res = Store("SELECT a, b FROM t");
  // Reading the structure must not use up the result: a second call on the same handle has to give
  // equal records, compared here element by element.
  const Value first = MYSQLRESULTSTRUCTURE(res, Value(false), Value(true));
  const Value second = MYSQLRESULTSTRUCTURE(res, Value(false), Value(true));
  ASSERT_EQ(first.size(), 2u);
  ASSERT_EQ(second.size(), 2u);
  for (size_t i = 1; i <= 2; ++i) {
    for (size_t e = 1; e <= 9; ++e) EXPECT_TRUE(first.at(i).at(e) == second.at(i).at(e)) << i << "." << e;
  }
  // A logical flag that is no logical counts as false.
  ASSERT_TRUE(Exec("CREATE TABLE flags (f TINYINT(1))"));
  const Value tiny = Store("SELECT f FROM flags");
  // The column has length 1, so only the flag decides the letter. The number 1 is not taken as
  // true and gives N, while a real logical on the next line gives L.
  EXPECT_EQ(MYSQLRESULTSTRUCTURE(tiny, Value(), Value(1)).at(1).at(kFieldLetter).text(), "N");
  EXPECT_EQ(MYSQLRESULTSTRUCTURE(tiny, Value(), Value(true)).at(1).at(kFieldLetter).text(), "L");
}

TEST(MyAnd, BitwiseAndOf32BitIntegers) {
  struct Case {
    Value a;
    Value b;
    long long expected;
  };
  // 515 is 512 + 2 + 1, so it shares 512 with 512, nothing with 4, and 3 with 1 | 2. In the last
  // two rows an operand that is no number gives 0. The text "3" is not converted, as 3 & 1 would
  // be 1.
  const Case cases[] = {
      {Value(515), Value(512), 512},
      {Value(515), Value(4), 0},
      {Value(515), Value(1 | 2), 3},
      {Value(-1), Value(255), 255},
      {Value(Number::Integer((int64_t{1} << 32) | 8)), Value(8), 8},  // the upper half is cut off
      {Value(Number::Integer(int64_t{1} << 32)), Value(-1), 0},
      {Value(), Value(1), 0},
      {Value("3"), Value(1), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a.str() + " & " + c.b.str());
    EXPECT_EQ(MYAND(c.a, c.b).asInt(), c.expected);
    // Swapping the operands must not matter, which also tries the cut to 32 bits and the
    // non-numeric operands on the other side.
    EXPECT_EQ(MYAND(c.b, c.a).asInt(), c.expected);
  }
}

}  // namespace
}  // namespace quellar::test

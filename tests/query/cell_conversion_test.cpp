// Cells of every column type typed by their letter: numbers with their exact
// digits and exponents, BIT bytes, dates, padded texts, and NULL cells.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "quellar/core/text.h"
#include "tests/query/query_fixture.h"

namespace quellar::test {
namespace {

// Reads one table with a column of nearly every type and checks the letter and value that each
// cell gets. SetUp writes three rows that the tests reach by key order: full values, NULLs, and
// zero or empty values with a few negative fractions. Most tests read cells through FieldGet,
// while the last two replace the query's aStructure descriptors and call VerifyValue directly.
// Padding depends on those descriptors, so Width reads the expected width from the same place.
class CellConversionTest : public QueryFixture {
 protected:
  CellConversionTest() : QueryFixture("cells") {}

  // The base SetUp has to run first, since the statements below go through the fixture's
  // connection.
  void SetUp() override {
    QueryFixture::SetUp();
    Exec(
        "CREATE TABLE cells (k INT PRIMARY KEY, c_tiny TINYINT, c_bit1 BIT(1), c_bit12 BIT(12), c_bit64 BIT(64), "
        "c_small SMALLINT, c_int INT, c_big BIGINT UNSIGNED, c_dec DECIMAL(30,10), c_float FLOAT, c_double DOUBLE, "
        "c_date DATE, c_time TIME, c_datetime DATETIME, c_ts TIMESTAMP NULL DEFAULT NULL, c_year YEAR, "
        "c_char CHAR(4), c_varchar VARCHAR(10), c_text TEXT, c_enum ENUM('a','bb'), c_bin VARBINARY(8))");
    // Row 1 holds values that lose digits if they pass through a narrower type: ~0 sets all 64
    // bits, and the decimal has 30 digits. The doubled backslash sends \0 to the server, which
    // stores a zero byte inside c_bin.
    Exec(
        "INSERT INTO cells VALUES (1, -3, b'1', b'000100000001', ~0, -32768, 2147483647, 18446744073709551615, "
        "12345678901234567890.1234567890, 1e30, 1.5e-10, '2024-02-29', '12:34:56', '2024-02-29 23:59:58', "
        "'2001-02-03 04:05:06', 2024, 'ab', 'abcd', 'long text', 'bb', 'a\\0b')");
    // Row 2 sets only the key, which leaves the other columns NULL.
    Exec("INSERT INTO cells (k) VALUES (2)");
    Exec(
        "INSERT INTO cells VALUES (3, 0, b'0', 0, 0, 0, 0, 0, -0.5, -2.5e-7, -1e300, '1999-12-31', '00:00:00', "
        "'1999-12-31 00:00:00', '1999-12-31 00:00:00', 1999, '', '', '', 'a', '')");
    // Starts each test with an empty error list, so a later check of it speaks only of the test's
    // own reads.
    errors_.clear();
  }

  // The padding width the descriptors give a text column.
  static size_t Width(TQuellarQry& q, const std::string& column) {
    // Positions count from one, in aStructure and inside a record. Elements 5 and 6 are the two
    // lengths, and the larger one is the padding width.
    Value record = q.aStructure.at(static_cast<size_t>(q.FieldPos(Value(column))));
    return static_cast<size_t>(std::max(record.at(5).asInt(), record.at(6).asInt()));
  }
};

// Expected values: for "N" the number's plain text, for "C" and "T" the text
// before padding, otherwise the value itself.
struct CellCase {
  const char* column;
  const char* letter;
  // Expected values for rows 1, 2 and 3 of the table, in that order.
  Value full, null, zero;
};

// Keeps the digits as text, so that 18446744073709551615 is never squeezed into a signed integer
// or a double on the expected side.
Value Plain(const char* digits) { return Value(digits); }

// Numbers are compared by their plain digits, "C" and "T" texts after padding the expected text to
// the given width, and everything else as it stands. A memo ("M") therefore must come back
// unpadded. A failed ASSERT_TRUE leaves only this function, and the caller goes on with the next
// column.
void CheckCell(TQuellarQry& q, const CellCase& c, const Value& expected, size_t width) {
  Value typed = q.FieldGet(Value(c.column));
  std::string letter = c.letter;
  if (letter == "N") {
    ASSERT_TRUE(typed.isNumber()) << typed.str();
    EXPECT_EQ(typed.number().plain(), expected.text());
  } else if (letter == "C" || letter == "T") {
    EXPECT_TRUE(typed.exactEquals(Value(PadR(expected.text(), width)))) << '"' << typed.str() << '"';
  } else {
    EXPECT_TRUE(typed.exactEquals(expected)) << typed.str();
  }
}

TEST_F(CellConversionTest, EveryColumnTypeReadsAsItsLetterSays) {
  // A NULL cell takes the empty value of its type: 0, false, an empty date or a blank text. Only
  // the untyped column u stays nil. For c_bit12 the bits 000100000001 are 256 + 1 = 257, and c_dec
  // shows -0.5 with the ten decimals of its declaration.
  const std::vector<CellCase> cases = {
      {"c_tiny", "N", Plain("-3"), Plain("0"), Plain("0")},
      {"c_bit1", "L", true, false, false},
      {"c_bit12", "N", Plain("257"), Plain("0"), Plain("0")},
      {"c_bit64", "N", Plain("18446744073709551615"), Plain("0"), Plain("0")},
      {"c_small", "N", Plain("-32768"), Plain("0"), Plain("0")},
      {"c_int", "N", Plain("2147483647"), Plain("0"), Plain("0")},
      {"c_big", "N", Plain("18446744073709551615"), Plain("0"), Plain("0")},
      {"c_dec", "N", Plain("12345678901234567890.1234567890"), Plain("0"), Plain("-0.5000000000")},
      {"c_year", "N", Plain("2024"), Plain("0"), Plain("1999")},
      {"c_date", "D", Date::FromYmd(2024, 2, 29), Date(), Date::FromYmd(1999, 12, 31)},
      {"c_time", "C", "12:34:56", "", "00:00:00"},
      {"c_datetime", "C", "2024-02-29 23:59:58", "", "1999-12-31 00:00:00"},
      {"c_ts", "T", "2001-02-03 04:05:06", "", "1999-12-31 00:00:00"},
      {"c_char", "C", "ab", "", ""},
      {"c_varchar", "C", "abcd", "", ""},
      {"c_enum", "C", "bb", "", "a"},
      {"c_bin", "C", std::string("a\0b", 3), "", ""},
      {"c_text", "M", "long text", "", ""},
      {"u", "U", {}, {}, {}},
  };
  // Ordering by k makes row numbers match the inserted keys, on which the choice of the expected
  // value below depends.
  auto q = Query("SELECT *, NULL AS u FROM cells ORDER BY k");
  for (int row = 1; row <= 3; ++row) {
    q->GoTo(Value(row));
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.column) + " in row " + std::to_string(row));
      EXPECT_EQ(q->FieldType(Value(c.column)), c.letter);
      CheckCell(*q, c, row == 1 ? c.full : row == 2 ? c.null : c.zero, Width(*q, c.column));
    }
  }
  // Typing NULL and zero cells must not record an error either.
  EXPECT_TRUE(errors_.records().empty());
}

TEST_F(CellConversionTest, FloatAndDoubleCellsInExponentFormKeepTheirExponent) {
  auto q = Query("SELECT c_float, c_double FROM cells ORDER BY k");
  const std::vector<std::pair<int, std::pair<double, double>>> rows = {
      {1, {1e30, 1.5e-10}}, {2, {0, 0}}, {3, {-2.5e-7, -1e300}}};
  for (const auto& [row, values] : rows) {
    SCOPED_TRACE(row);
    q->GoTo(Value(row));
    EXPECT_EQ(q->FieldType(Value(1)), "N");
    // A FLOAT holds 1e30 only approximately, and widening its four bytes to a double would miss
    // 1e30 by far more than this comparison allows. It holds when the number comes from the cell's
    // short decimal text.
    EXPECT_DOUBLE_EQ(q->FieldGet(Value(1)).asDouble(), values.first);
    EXPECT_DOUBLE_EQ(q->FieldGet(Value(2)).asDouble(), values.second);
  }
}

TEST_F(CellConversionTest, OneByteIntegersAndBitsAreNumbersWithTheLogicalSettingOff) {
  // With this setting on, BIT(1) reads as a logical; off, the same cell must give the number 1 and
  // the letter "N".
  ScopedSetting numbers(Q_LOGICALVALUE, false);
  auto q = Query("SELECT c_tiny, c_bit1, c_bit12, c_bit64 FROM cells ORDER BY k");
  const std::vector<std::vector<std::string>> rows = {
      {"-3", "1", "257", "18446744073709551615"}, {"0", "0", "0", "0"}, {"0", "0", "0", "0"}};
  // Both loops count from zero over the expected table, while rows and columns of the query count
  // from one, hence the + 1.
  for (size_t row = 0; row < rows.size(); ++row) {
    q->GoTo(Value(static_cast<int>(row + 1)));
    for (size_t col = 0; col < rows[row].size(); ++col) {
      SCOPED_TRACE(q->FieldName(Value(static_cast<int>(col + 1))) + " in row " + std::to_string(row + 1));
      Value typed = q->FieldGet(Value(static_cast<int>(col + 1)));
      EXPECT_EQ(q->FieldType(Value(static_cast<int>(col + 1))), "N");
      ASSERT_TRUE(typed.isNumber());
      EXPECT_EQ(typed.number().plain(), rows[row][col]);
    }
  }
}

TEST_F(CellConversionTest, TextsArePaddedToTheLongerOfLengthAndLongestValue) {
  auto q = Query("SELECT c_varchar, c_char FROM cells ORDER BY k");
  int64_t length = q->FieldLen(Value(1));
  ASSERT_GE(length, 10);  // bytes of the connection's character set
  // The longest value has 4 characters and the length is at least 10, so the length decides the
  // width here.
  EXPECT_EQ(q->FieldGet(Value(1)), Value(PadR("abcd", static_cast<size_t>(length))));
  {
    // Without padding, texts come back at their own length, and the NULL in row 2 gives an empty
    // text, not nil.
    ScopedSetting noPadding(Q_SETPADRIGHT, false);
    q->GoTop();
    EXPECT_EQ(q->FieldGet(Value(1)), Value("abcd"));
    EXPECT_EQ(q->FieldGet(Value(2)), Value("ab"));
    q->GoTo(Value(2));
    EXPECT_EQ(q->FieldGet(Value(1)), Value(""));
  }
}

TEST_F(CellConversionTest, PaddingStopsAt65535AndNeverCuts) {
  auto q = Query("SELECT c_varchar FROM cells ORDER BY k");
  // A descriptor claiming a length beyond the padding bound.
  Value record = Value::NewArray(q->aStructure.at(1).array()->items);
  // 100000 is above the bound of 65535, so both "abc" and nil must come out 65535 long.
  record.set(5, Value(100000));
  q->aStructure = Value::NewArray({record});
  EXPECT_EQ(q->VerifyValue(Value(1), Value("abc")).size(), 65535u);
  EXPECT_EQ(q->VerifyValue(Value(1), Value()).size(), 65535u);
  std::string wide(70000, 'w');
  // A text of 70000 is already longer than the bound and must come back whole: the bound limits
  // the padding, not the value.
  EXPECT_EQ(q->VerifyValue(Value(1), Value(wide)), Value(wide));
  q->GoTop();
  // The stored cell follows the same rule as the direct calls, since FieldGet also works from the
  // replaced descriptor.
  EXPECT_EQ(q->FieldGet(Value(1)).size(), 65535u);
  EXPECT_EQ(q->FieldGet(Value(1)).text().substr(0, 5), "abcd ");
}

TEST_F(CellConversionTest, ADefaultTextTypesTheNilValueOfItsField) {
  auto q = Query("SELECT c_bit1, c_int, c_date, c_varchar, c_text FROM cells");
  // Descriptors of a table's columns carry defaults (element 3).
  std::vector<Value> records;
  // One default per selected column, in the order of the SELECT, because the loop pairs them by
  // position.
  const std::vector<const char*> defaults = {"1", "42", "2020-05-06", "dflt", "memo"};
  for (size_t i = 0; i < defaults.size(); ++i) {
    Value record = Value::NewArray(q->aStructure.at(i + 1).array()->items);
    record.set(3, Value(defaults[i]));
    records.push_back(record);
  }
  q->aStructure = Value::NewArray(records);
  EXPECT_EQ(q->VerifyValue(Value(1), Value()), Value(true));
  EXPECT_EQ(q->VerifyValue(Value(2), Value()).asInt(), 42);
  EXPECT_EQ(q->VerifyValue(Value(3), Value()), Value(Date::FromYmd(2020, 5, 6)));
  // For a date, blank text counts as no value and takes the default as nil does.
  EXPECT_EQ(q->VerifyValue(Value(3), Value("  ")), Value(Date::FromYmd(2020, 5, 6)));
  EXPECT_EQ(q->VerifyValue(Value(4), Value()).text(), PadR("dflt", Width(*q, "c_varchar")));
  // A memo ignores its default and gives an empty text.
  EXPECT_EQ(q->VerifyValue(Value(5), Value()), Value(""));
  {
    // With padding off, a nil text field ignores its default as well: the result is "" and not
    // "dflt".
    ScopedSetting noPadding(Q_SETPADRIGHT, false);
    EXPECT_EQ(q->VerifyValue(Value(4), Value()), Value(""));
  }
}

}  // namespace
}  // namespace quellar::test

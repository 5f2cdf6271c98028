// Values into fields: the N text with its width, decimals (as many as fit),
// rounding, asterisks, exact digits and a double's 16 significant digits; C, D, L and M bytes; the blank record;
// and the kinds each field type refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "quellar/core/number.h"
#include "quellar/table/field_codec.h"
#include "tests/table/memory_table.h"
#include "tests/table/table_test_support.h"

namespace quellar::table::test {
namespace {

// A refusal is an empty optional, not a text of asterisks; those are put in by the writer, as
// ATooWideNumberLeavesAsterisks shows.
TEST(NumberFieldText, WidthDecimalsRoundingAndOverflow) {
  const std::optional<std::string> none;
  struct Case {
    const char* what;
    // Integer and FromText numbers are exact. The second argument of Real is the number's own
    // count of decimals and does not limit the field: a third made with 2 still fills N(25,20)
    // with sixteen 3s before the zeros.
    Number number;
    // The width counts the sign and the point as well as the digits.
    int width, decimals;
    // Exactly `width` characters, filled with spaces on the left, or empty where the number is
    // refused.
    std::optional<std::string> text;
  };
  // The fit has to be judged after rounding. 99999999.96 in N(10,2) needs 11 characters with two
  // decimals; with one it rounds to 100000000.0, again 11; with none it is 100000000, which fits
  // behind a space. Likewise -0.999 in N(4,2) becomes -1.00, too long by one, and ends as -1.0.
  // Decimals that crowd the width out are refused whatever the number: 0.5 fits N(3,1) but not
  // N(2,1), and even 0 is refused by N(22,31).
  const Case cases[] = {
      {"cut to two decimals", Number::Real(1234567.891, 3), 10, 2, "1234567.89"},
      // Decimals that do not fit give way, the last one with the point; only
      // an integer part wider than the field is refused.
      {"one decimal fits", Number::Integer(12345678), 10, 2, "12345678.0"},
      {"no decimal fits", Number::Integer(123456789), 10, 2, " 123456789"},
      {"the integer part fills the field", Number::Integer(1234567890), 10, 2, "1234567890"},
      {"integer part too long", Number::Integer(12345678901), 10, 2, none},
      {"negative integer part too long", Number::Integer(-1234567890), 10, 2, none},
      {"fewer decimals, rounded", Number::Real(123456.789, 3), 8, 2, "123456.8"},
      {"rounding carries past the field", Number::Real(99999999.96, 2), 10, 2, " 100000000"},
      {"rounding to no decimal carries", Number::Real(9999999999.5, 1), 10, 2, none},
      {"a float's value in N(12,6)", Number::Integer(123456), 12, 6, "123456.00000"},
      {"a negative one", Number::Integer(-12345), 12, 6, "-12345.00000"},
      {"1e20 in N(24,6)", Number::Real(1e20, 0), 24, 6, "100000000000000000000.00"},
      {"-1e20 in N(24,6)", Number::Real(-1e20, 0), 24, 6, "-100000000000000000000.0"},
      {"1e300 in N(24,6)", Number::Real(1e300, 0), 24, 6, none},
      {"negative integer", Number::Integer(-5), 5, 0, "   -5"},
      {"a half", Number::Real(0.5, 1), 10, 2, "      0.50"},
      {"decimals above length", Number::Integer(1), 22, 31, none},
      {"zero with such decimals", Number::Integer(0), 22, 31, none},
      {"decimals one below length", Number::Real(0.5, 1), 2, 1, none},
      {"room for 0.5", Number::Real(0.5, 1), 3, 1, "0.5"},
      {"one digit", Number::Integer(7), 1, 0, "7"},
      {"no room at all", Number::Integer(0), 0, 0, none},
      {"no negative zero", Number::Real(-0.004, 3), 6, 2, "  0.00"},
      {"half away from zero", Number::Real(2.5, 1), 3, 0, "  3"},
      {"negative half away", Number::Real(-2.5, 1), 3, 0, " -3"},
      {"rounding carries", Number::Real(99.995, 3), 6, 2, "100.00"},
      {"minus sign needs room", Number::Real(-1234.5, 1), 6, 1, " -1235"},
      {"minus sign needs more room", Number::Real(-123456.5, 1), 6, 1, none},
      {"minus sign fits", Number::Real(-1234.5, 1), 8, 1, " -1234.5"},
      {"integer shown with decimals", Number::Integer(42), 8, 3, "  42.000"},
      {"largest integer", Number::Integer(std::numeric_limits<int64_t>::max()), 19, 0, "9223372036854775807"},
      {"infinity", Number::Real(std::numeric_limits<double>::infinity(), 2), 20, 2, none},
      {"not a number", Number::Real(std::nan(""), 2), 20, 2, none},
      // A double carries 16 significant digits; the rest are zeros.
      {"a third", Number::Real(1.0 / 3.0, 2), 25, 20, "   0.33333333333333330000"},
      {"0.1 + 0.2", Number::Real(0.1 + 0.2, 2), 22, 20, "0.30000000000000000000"},
      {"two thirds", Number::Real(2.0 / 3.0, 2), 20, 18, "0.666666666666666600"},
      {"seventeen digits", Number::Real(123.45678901234568, 14), 22, 15, "   123.456789012345700"},
      {"small fraction", Number::Real(0.000123456789012345678901, 24), 30, 25, "   0.0001234567890123457000000"},
      {"small exact fraction", Number::FromText("0.000123456789012345678901"), 30, 25,
       "   0.0001234567890123456789010"},
      // Exact digits (DECIMAL, BIGINT, texts of digits) are the value: none is lost.
      {"wide exact fraction", Number::FromText("12345678901234567890.123456789"), 32, 9,
       "  12345678901234567890.123456789"},
      {"wide exact integer", Number::FromText("18446744073709551615"), 20, 0, "18446744073709551615"},
      {"exact fraction", Number::FromText("1.23456789012345678"), 20, 17, " 1.23456789012345678"},
      {"exact fraction rounds", Number::FromText("1.23456789012345678"), 20, 16, "  1.2345678901234568"},
      {"DECIMAL(30,10) minimum", Number::FromText("-99999999999999999999.9999999999"), 32, 10,
       "-99999999999999999999.9999999999"},
      {"DECIMAL(30,10) maximum", Number::FromText("99999999999999999999.9999999999"), 32, 10,
       " 99999999999999999999.9999999999"},
      {"DECIMAL(65,30) minimum",
       Number::FromText("-99999999999999999999999999999999999.999999999999999999999999999999"), 67, 30,
       "-99999999999999999999999999999999999.999999999999999999999999999999"},
      {"exact digits with fewer decimals", Number::FromText("-99999999999999999999.9999999999"), 30, 10,
       "-100000000000000000000.0000000"},
      {"BIGINT minimum", Number::FromText("-9223372036854775808"), 20, 0, "-9223372036854775808"},
      // A negative number below 1 goes without its 0 where it needs the
      // byte, before a decimal is dropped.
      {"DECIMAL(1,1) -0.9", Number::FromText("-0.9"), 3, 1, "-.9"},
      {"DECIMAL(1,1) -0.1", Number::FromText("-0.1"), 3, 1, "-.1"},
      {"DECIMAL(5,5) -0.00001", Number::FromText("-0.00001"), 7, 5, "-.00001"},
      {"DECIMAL(5,5) -0.99999", Number::FromText("-0.99999"), 7, 5, "-.99999"},
      {"DECIMAL(5,5) 0.99999", Number::FromText("0.99999"), 7, 5, "0.99999"},
      {"with room for the 0", Number::FromText("-0.99999"), 8, 5, "-0.99999"},
      {"DECIMAL(38,38) minimum", Number::FromText("-0." + std::string(38, '9')), 40, 38, "-." + std::string(38, '9')},
      {"a double below 1", Number::Real(-0.5, 1), 3, 1, "-.5"},
      {"rounded to the field's decimals", Number::FromText("-0.125"), 4, 2, "-.13"},
      {"rounding carries to 1", Number::FromText("-0.999"), 4, 2, "-1.0"},
      {"rounding carries to 1, no decimal fits", Number::FromText("-0.96"), 3, 1, " -1"},
      {"rounds to zero", Number::FromText("-0.04"), 3, 1, "0.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Compares the optionals themselves, so a refusal where a text is expected fails the case
    // instead of reading an empty optional.
    EXPECT_EQ(NumberFieldText(c.number, c.width, c.decimals), c.text);
  }
}

// Stores one value per record and reads the bytes back from the table in memory, so each case
// starts from a blank record.
TEST(FieldBytes, ValuesOfTheAcceptedKinds) {
  MemoryTable t(Structure(
      {{"name", "C", 5, 0}, {"amount", "N", 10, 2}, {"born", "D", 8, 0}, {"ok", "L", 1, 0}, {"notes", "M", 10, 0}}));
  struct Case {
    const char* what;
    // Counted from 1, in the order of the structure above.
    size_t position;
    Value value;
    std::string bytes;
  };
  const Case cases[] = {
      {"short text padded", 1, Value("abc"), "abc  "},
      {"long text cut", 1, Value("abcdefg"), "abcde"},
      {"empty text", 1, Value(""), "     "},
      {"bytes unchanged", 1, Value(std::string("a\0\xff", 3)), std::string("a\0\xff  ", 5)},
      {"number", 2, Value(Number::Real(1234567.891, 3)), "1234567.89"},
      {"date", 3, Value(Date::FromYmd(2026, 12, 21)), "20261221"},
      {"early date", 3, Value(Date::FromYmd(1, 1, 1)), "00010101"},
      {"empty date", 3, Value(Date()), "        "},
      {"true", 4, Value(true), "T"},
      {"false", 4, Value(false), "F"},
      {"empty memo", 5, Value(""), "          "},
  };
  // A store needs a current record, so the first one is appended ahead of the loop; after that,
  // the append in each round supplies the record for the next case.
  ASSERT_TRUE(t.writer->append());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(t.writer->store(c.position, c.value), StoreStatus::kStored);
    EXPECT_EQ(t.writer->append(), true);  // writes the record just filled
    // The count already includes the record just begun, so the filled one is the one before it.
    // After the first case the count is 2 and record 1 is read.
    EXPECT_EQ(t.field(t.writer->recordCount() - 1, c.position), c.bytes);
  }
  // The empty memo text touched nothing in the memo file.
  EXPECT_EQ(t.memo->size(), 512u);
}

// Blank does not mean spaces everywhere: the 4-byte M field and both T fields start as zero bytes,
// while the 10-byte M field holds text and starts as spaces.
TEST(FieldBytes, ABlankRecordBeforeAnyStore) {
  MemoryTable t(Structure({{"c", "C", 2, 0},
                           {"n", "N", 3, 0},
                           {"d", "D", 8, 0},
                           {"l", "L", 1, 0},
                           {"m", "M", 10, 0},
                           {"m4", "M", 4, 0},
                           {"t", "T", 4, 0},
                           {"at", "T", 8, 0}}));
  ASSERT_TRUE(t.writer->append());
  // Closing writes the pending record; no second append is needed for it.
  ASSERT_TRUE(t.writer->close(kTableDay));
  // The leading 1 in the sum is the deletion flag, a space for a record in use.
  EXPECT_EQ(t.record(1), std::string(1 + 2 + 3 + 8 + 1 + 10, ' ') + std::string(4 + 4 + 8, '\0'));
}

// Fills the first four fields, tries the wrong kinds on all seven, and then compares the whole
// record, so a refusal that touched a neighbouring field would show too.
TEST(FieldBytes, RefusedKindsLeaveTheFieldAsItWas) {
  MemoryTable t(Structure({{"c", "C", 3, 0},
                           {"n", "N", 4, 0},
                           {"d", "D", 8, 0},
                           {"l", "L", 1, 0},
                           {"m", "M", 10, 0},
                           {"t", "T", 4, 0},
                           {"at", "T", 8, 0}}));
  ASSERT_TRUE(t.writer->append());
  // Accepted values first, so that a refusal has something to leave alone.
  ASSERT_EQ(t.writer->store(1, Value("abc")), StoreStatus::kStored);
  ASSERT_EQ(t.writer->store(2, Value(12)), StoreStatus::kStored);
  ASSERT_EQ(t.writer->store(3, Value(Date::FromYmd(2026, 1, 2))), StoreStatus::kStored);
  ASSERT_EQ(t.writer->store(4, Value(true)), StoreStatus::kStored);
  const Value nil;
  // A text of digits, to show that the number field does not convert it: the kind decides, not
  // whether the text could be read as a number.
  const Value text("12");
  const Value number(1);
  const Value date(Date::FromYmd(2026, 12, 21));
  const Value logical(true);
  const Value array = Value::NewArray({Value("x")});
  // The kinds a field must refuse, by its position. Text is absent from the lists of the C and M
  // fields because they take it.
  struct Case {
    size_t position;
    std::vector<Value> refused;
  };
  const Case cases[] = {
      {1, {nil, number, date, logical, array}}, {2, {nil, text, date, logical}},
      {3, {nil, text, number, logical}},        {4, {nil, text, number, date}},
      {5, {nil, number, date, logical}},        {6, {nil, text, number, date, logical}},
      {7, {nil, text, number, date, logical}},
  };
  for (const Case& c : cases) {
    for (const Value& value : c.refused) {
      SCOPED_TRACE(std::to_string(c.position) + " " + value.code());
      // This status differs from kTooWide in its effect: here the old bytes stay, there the field
      // is overwritten with asterisks.
      EXPECT_EQ(t.writer->store(c.position, value), StoreStatus::kWrongKind);
    }
  }
  ASSERT_TRUE(t.writer->close(kTableDay));
  // Read from the left: the flag, "abc", "  12", the date, "T", ten spaces for the memo field,
  // then 4 + 8 zero bytes for the T fields that were given no accepted value.
  EXPECT_EQ(t.record(1), std::string(" abc  1220260102T          ") + std::string(12, '\0'));
  // The header alone takes 512 bytes, so no refused value has left a memo text behind.
  EXPECT_EQ(t.memo->size(), 512u);
}

// The status reports the failure, but the record is still written, with both fields marked over
// their full length.
TEST(FieldBytes, ATooWideNumberLeavesAsterisks) {
  MemoryTable t(Structure({{"amount", "N", 10, 2}, {"dbl", "N", 22, 31}}));
  ASSERT_TRUE(t.writer->append());
  // Eleven digits for a width of 10: dropping both decimals does not help.
  EXPECT_EQ(t.writer->store(1, Value(12345678901LL)), StoreStatus::kTooWide);
  // Here the value is small and the field is the cause, as 31 decimals cannot go into 22
  // characters.
  EXPECT_EQ(t.writer->store(2, Value(Number::Real(1.5, 1))), StoreStatus::kTooWide);
  ASSERT_TRUE(t.writer->close(kTableDay));
  // The flag, then 10 + 22 asterisks.
  EXPECT_EQ(t.record(1), " " + std::string(32, '*'));
}

// Both cases give the same status, and neither may change a byte of the record.
TEST(FieldBytes, NothingIsStoredOutsideTheFieldsOrBeforeARecord) {
  MemoryTable t(Structure({{"c", "C", 3, 0}}));
  EXPECT_EQ(t.writer->store(1, Value("abc")), StoreStatus::kNoField);  // no record appended yet
  ASSERT_TRUE(t.writer->append());
  // One below the first position, one past the single field, and one far beyond it.
  for (size_t position : {size_t{0}, size_t{2}, size_t{1000}}) {
    SCOPED_TRACE(position);
    EXPECT_EQ(t.writer->store(position, Value("abc")), StoreStatus::kNoField);
  }
  ASSERT_TRUE(t.writer->close(kTableDay));
  // The flag and three blanks: the refused stores left the appended record empty.
  EXPECT_EQ(t.record(1), "    ");
}

// A number's text or a date's digits written straight into their field give
// the bytes of the value they read as, or are left to that value: a
// generator of decimal texts (signs, leading zeros, zeros, fraction digits
// around the field's decimals, lengths around its width) and of digit texts
// around the calendar's edges.
TEST(FieldBytes, TextsWrittenStraightGiveTheBytesOfTheirValues) {
  // The long ones pass the limits of 64-bit integers: the largest unsigned value, one more than
  // the largest signed value, and 30 digits that fit neither. "00" and "07" have leading zeros,
  // which must not reach the field as they stand.
  const char* const integers[] = {"0",
                                  "00",
                                  "7",
                                  "07",
                                  "42",
                                  "100",
                                  "999999999",
                                  "18446744073709551615",
                                  "9223372036854775808",
                                  "123456789012345678901234567890"};
  // These end before, at and past the decimals tried below. ".999" makes rounding carry into the
  // integer part, a lone "." has no digits behind it, and "x" spoils the number.
  const char* const fractions[] = {"", ".", ".0", ".00", ".5", ".50", ".05", ".000", ".999", ".123456", "x"};
  // Texts the direct way wrote, and texts it declined and left to the value.
  int written = 0, left = 0;
  // The loops combine 8 widths, 5 counts of decimals, 4 signs, 10 integers and 11 fractions into
  // 17600 texts.
  for (const int width : {1, 2, 3, 5, 8, 12, 20, 33}) {
    for (const int decimals : {0, 1, 2, 3, 6}) {
      FieldDescriptor field;
      field.type = FieldType::kNumeric;
      field.length = static_cast<uint16_t>(width);
      field.decimals = static_cast<uint8_t>(decimals);
      for (const char* sign : {"", "-", "+", " "}) {
        for (const char* integer : integers) {
          for (const char* fraction : fractions) {
            const std::string text = std::string(sign) + integer + fraction;
            SCOPED_TRACE("\"" + text + "\" into N(" + std::to_string(width) + "," + std::to_string(decimals) + ")");
            // The question mark is a byte that neither way puts into a number field, so a byte
            // left untouched can be told from a written one.
            std::string straight(static_cast<size_t>(width), '?');
            std::string typed(static_cast<size_t>(width), '?');
            const Value value(Number::FromText(text));
            // The typed way is the reference. The memo argument can be null because a number field
            // has no text to put into a memo file.
            const StoreStatus status = EncodeField(field, value, typed.data(), nullptr);
            // Declining is allowed for any text here; the rule is that a text which is written
            // must match the reference byte for byte.
            if (EncodeNumberText(field, text, straight.data())) {
              ++written;
              // A text whose value does not fit must be declined, since the reference then gives
              // another status and asterisks.
              EXPECT_EQ(status, StoreStatus::kStored);
              EXPECT_EQ(straight, typed);
            } else {
              ++left;
              // A declined text must leave the buffer as it was, with no half-written digits in
              // it.
              EXPECT_EQ(straight, std::string(static_cast<size_t>(width), '?')) << "nothing written";
            }
          }
        }
      }
    }
  }
  // Without these two counts the loops could pass while testing nothing, for instance if the
  // direct way declined every text.
  EXPECT_GT(written, 100);
  EXPECT_GT(left, 100);

  FieldDescriptor date;
  date.type = FieldType::kDate;
  date.length = 8;
  // 2024 and 2000 have a 29 February, 2023 and 1900 do not, as a century year is a leap year only
  // if 400 divides it. The others try year 0, month 13, day 0, day 32, 31 April, and texts of the
  // wrong length or with hyphens.
  for (const char* digits :
       {"20240229", "20230229", "19000229", "20000229", "00010101", "00000101", "99991231", "10000101", "20231301",
        "20230100", "20230132", "20230431", "2023043", "2023-4-1", "202304011"}) {
    SCOPED_TRACE(digits);
    std::string straight(8, '?'), typed(8, '?');
    EncodeField(date, Value(Date::FromCompact(digits)), typed.data(), nullptr);
    // Stricter than for numbers: a date that names a day may not be declined. The reference would
    // then hold its digits instead of eight spaces, and the check in the other branch would fail.
    if (EncodeDateDigits(date, digits, straight.data())) {
      EXPECT_EQ(straight, typed);
      EXPECT_EQ(straight, digits);
    } else {
      EXPECT_EQ(typed, "        ") << "digits that name no day make the empty date";
      EXPECT_EQ(straight, "????????");
    }
  }
}

}  // namespace
}  // namespace quellar::table::test

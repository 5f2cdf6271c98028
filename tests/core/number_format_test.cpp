// Numbers: decimals and display width by origin, the arithmetic table, text
// forms with and without explicit width, and exact digits of wide values.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "quellar/core/error.h"
#include "quellar/core/number.h"
#include "quellar/core/value.h"

namespace quellar {
namespace {

struct Shape {
  int decimals;
  int width;
  std::string str;    // without explicit width
  std::string plain;  // trimmed, never asterisks
};

void ExpectShape(const Number& n, const Shape& want) {
  EXPECT_EQ(n.decimals(), want.decimals);
  EXPECT_EQ(n.width(), want.width);
  EXPECT_EQ(n.str(), want.str);
  EXPECT_EQ(n.plain(), want.plain);
}

TEST(NumberFromText, DecimalsWidthAndTextForms) {
  struct Case {
    std::string text;
    Shape want;
  };
  const Case cases[] = {
      // The width of a text without a point is the whole text's length.
      {"7", {0, 1, "7", "7"}},
      {"  42", {0, 4, "  42", "42"}},
      {"-15", {0, 3, "-15", "-15"}},
      {"+5", {0, 2, " 5", "5"}},
      {"007", {0, 3, "  7", "7"}},
      {"12abc", {0, 5, "   12", "12"}},
      {" \t\r\n5", {0, 5, "    5", "5"}},
      {"abc", {0, 3, "  0", "0"}},
      {"1e3", {0, 3, "  1", "1"}},
      {"1234567890", {0, 10, "1234567890", "1234567890"}},
      // From 11 characters on, the rule of computed numbers (10 or 20).
      {"00000000012", {0, 10, "        12", "12"}},
      {"12345678901", {0, 20, "         12345678901", "12345678901"}},
      // With a point: the characters before it, sign and blanks included.
      {"12.345", {3, 2, "12.345", "12.345"}},
      {"-3.5", {1, 2, "-3.5", "-3.5"}},
      {" 1.50", {2, 2, " 1.50", "1.50"}},
      {".5", {1, 1, "0.5", "0.5"}},
      {"12.", {0, 2, "12", "12"}},
      {"3.14abc", {2, 1, "3.14", "3.14"}},
      {"123456789012.5", {1, 20, "        123456789012.5", "123456789012.5"}},
      // The server's own forms, at the limits of the one-pass reading.
      {"-0.00", {2, 2, " 0.00", "0.00"}},
      {"-1234.56", {2, 5, "-1234.56", "-1234.56"}},
      {"123456789012345678", {0, 20, "  123456789012345678", "123456789012345678"}},
      {"1234567890123456789", {0, 20, " 1234567890123456789", "1234567890123456789"}},
      {"0.000000000000000001", {18, 1, "0.000000000000000001", "0.000000000000000001"}},
      {"99999999999999.9", {1, 20, "      99999999999999.9", "99999999999999.9"}},
      {"999999999999999.9", {1, 20, "     999999999999999.9", "999999999999999.9"}},
      // No text of its own: the computed rule.
      {"", {0, 10, "         0", "0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("text \"" + c.text + "\"");
    ExpectShape(Number::FromText(c.text), c.want);
  }
}

TEST(NumberFromText, ExponentOnlyWhenAsked) {
  Number n = Number::FromText("1.5e3", true);
  EXPECT_DOUBLE_EQ(n.asDouble(), 1500.0);
  EXPECT_EQ(n.plain(), "1500");
  EXPECT_EQ(Number::FromText("1.5e3").plain(), "1.5");
  EXPECT_EQ(Number::FromText("2.5e-1", true).plain(), "0.25");
}

TEST(NumberOrigin, IntegerWidthBounds) {
  struct Case {
    int64_t value;
    int width;
  };
  const Case cases[] = {
      {0, 10},          {-999999999, 10},  {-1000000000, 20},
      {9999999999, 10}, {10000000000, 20}, {std::numeric_limits<int64_t>::min(), 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    Number n = Number::Integer(c.value);
    EXPECT_EQ(n.width(), c.width);
    EXPECT_EQ(n.decimals(), 0);
    EXPECT_EQ(n.str().size(), static_cast<size_t>(c.width));
  }
}

TEST(NumberArithmetic, DecimalsAndWidthOfResults) {
  auto T = [](const char* text) { return Number::FromText(text); };
  auto I = [](int64_t v) { return Number::Integer(v); };
  struct Case {
    const char* what;
    Number result;
    Shape want;
  };
  const Case cases[] = {
      {"1 + 2", I(1) + I(2), {0, 10, "         3", "3"}},
      // Arithmetic drops the width a number had from its text.
      {"\"7\" + \"1\"", T("7") + T("1"), {0, 10, "         8", "8"}},
      {"sum: larger decimals", T("1.5") + T("2.25"), {2, 10, "         3.75", "3.75"}},
      {"difference: larger decimals", T("5") - T("0.125"), {3, 10, "         4.875", "4.875"}},
      {"sum crossing 9999999999", I(9999999999) + I(1), {0, 20, "         10000000000", "10000000000"}},
      {"difference below -999999999", I(-999999999) - I(1), {0, 20, "         -1000000000", "-1000000000"}},
      {"product: sum of decimals", T("1.5") * T("2.25"), {3, 10, "         3.375", "3.375"}},
      {"product of integers", I(6) * I(7), {0, 10, "        42", "42"}},
      // A quotient always has 2 decimals, whatever the operands.
      {"1 / 3", I(1) / I(3), {2, 10, "         0.33", "0.33"}},
      {"10 / 4", I(10) / I(4), {2, 10, "         2.50", "2.50"}},
      {"1.125 / 1", T("1.125") / I(1), {2, 10, "         1.13", "1.13"}},
      {"-1 / 8", I(-1) / I(8), {2, 10, "        -0.13", "-0.13"}},
      {"2e10 / 1", I(20000000000) / I(1), {2, 20, "         20000000000.00", "20000000000.00"}},
      // The quotient's decimals govern its text, not its value.
      {"1 / 200 * 100", I(1) / I(200) * I(100), {2, 10, "         0.50", "0.50"}},
      {"remainder", I(7) % I(3), {0, 10, "         1", "1"}},
      {"remainder of decimals", T("7.5") % I(2), {1, 10, "         1.5", "1.5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectShape(c.result, c.want);
  }
}

TEST(NumberArithmetic, QuotientKeepsFullValue) {
  Number q = Number::Integer(1) / Number::Integer(3);
  EXPECT_FALSE(q.isInteger());
  EXPECT_DOUBLE_EQ(q.asDouble(), 1.0 / 3.0);
  EXPECT_EQ((q * Number::Integer(3)).plain(), "1.00");
}

TEST(NumberArithmetic, IntegerOverflowContinuesInDouble) {
  const int64_t max = std::numeric_limits<int64_t>::max();
  const int64_t min = std::numeric_limits<int64_t>::min();
  struct Case {
    const char* what;
    Number result;
    double value;
  };
  const Case cases[] = {
      {"max + 1", Number::Integer(max) + Number::Integer(1), 9223372036854775808.0},
      {"min - 1", Number::Integer(min) - Number::Integer(1), -9223372036854775808.0},
      {"1e10 * 1e10", Number::Integer(10000000000) * Number::Integer(10000000000), 1e20},
      {"-min", -Number::Integer(min), 9223372036854775808.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(c.result.isInteger());
    EXPECT_DOUBLE_EQ(c.result.asDouble(), c.value);
    EXPECT_EQ(c.result.width(), 20);
  }
  EXPECT_EQ((Number::Integer(10000000000) * Number::Integer(10000000000)).plain(), "100000000000000000000");
}

TEST(NumberText, ExplicitWidthAndDecimals) {
  struct Case {
    Number n;
    int width;
    int decimals;
    std::string want;
  };
  const Case cases[] = {
      {Number::Real(3.14159, 5), 5, 2, " 3.14"},
      {Number::Integer(123456), 5, 2, "*****"},
      {Number::Integer(999), 3, 0, "999"},
      {Number::Integer(1000), 3, 0, "***"},
      {Number::Integer(-99), 3, 0, "-99"},
      {Number::Integer(-100), 3, 0, "***"},
      {Number::Integer(42), 6, 2, " 42.00"},
      // Halves away from zero.
      {Number::Real(2.5, 1), 3, 0, "  3"},
      {Number::Real(-2.5, 1), 3, 0, " -3"},
      {Number::Real(0.125, 3), 5, 2, " 0.13"},
      {Number::Real(-0.125, 3), 5, 2, "-0.13"},
      {Number::FromText("1.005"), 5, 2, " 1.01"},
      {Number::FromText("2.675"), 5, 2, " 2.68"},
      // Rounding may carry into a new digit, which must still fit.
      {Number::Real(9.995, 3), 5, 2, "10.00"},
      {Number::Real(9.995, 3), 4, 2, "****"},
      // A value that rounds to zero shows no sign.
      {Number::Real(-0.004, 3), 5, 2, " 0.00"},
      {Number::Real(-0.4, 1), 3, 0, "  0"},
      // Infinity fits no width.
      {Number::Real(std::numeric_limits<double>::infinity(), 0), 6, 0, "******"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n.plain() + " in " + std::to_string(c.width) + "," + std::to_string(c.decimals));
    EXPECT_EQ(c.n.str(c.width, c.decimals), c.want);
  }
}

// Without explicit width a double shows its value at any magnitude: where its
// fixed text would not fit its width, or would lose the fraction digits it was
// read with, it is the shortest text that reads back as the same double
// (right-aligned in its width when that is room enough); the plain text,
// which widens, takes it only for the lost fraction digits. Elsewhere nothing
// changes.
TEST(NumberText, ValuesOfAnyMagnitudeKeepTheirValue) {
  struct Case {
    const char* what;
    Number n;
    std::string str;
    std::string plain;
  };
  const auto exponent = [](const char* text) { return Number::FromText(text, true); };
  // The double's integer digits, as many as it has.
  const std::string kDigits = "digits";
  const Case cases[] = {
      {"1e25 computed", Number::Real(1e25, 2), std::string(19, ' ') + "1e25", "10000000000000000905969664.00"},
      {"1e10 * 1e10", Number::Integer(10000000000) * Number::Integer(10000000000), std::string(16, ' ') + "1e20",
       "100000000000000000000"},
      {"wider than its width", Number::Real(-1234567890123456789012.0, 0), "-1.2345678901234568e21",
       "-1234567890123456774144"},
      {"DOUBLE 1e20", exponent("1e20"), std::string(16, ' ') + "1e20", "100000000000000000000"},
      {"DOUBLE -1e300", exponent("-1e300"), std::string(14, ' ') + "-1e300", kDigits},
      {"DOUBLE maximum", exponent("1.7976931348623157e308"), "1.7976931348623157e308", kDigits},
      {"DOUBLE smallest normal", exponent("2.2250738585072014e-308"), std::string(18, ' ') + "2.2250738585072014e-308",
       "2.2250738585072014e-308"},
      {"FLOAT maximum", exponent("3.40282e38"), std::string(10, ' ') + "3.40282e38", kDigits},
      {"FLOAT smallest normal", exponent("1.17549e-38"), std::string(30, ' ') + "1.17549e-38", "1.17549e-38"},
      {"negated", -exponent("1.17549e-38"), std::string(29, ' ') + "-1.17549e-38", "-1.17549e-38"},
      // Texts that show their value stay as they were.
      {"fixed within its width", exponent("1e15"), "    1000000000000000", "1000000000000000"},
      {"fraction within its decimals", exponent("1.5e-7"), "         0.00000015", "0.00000015"},
      {"30 decimals", exponent("1e-30"), "         0.000000000000000000000000000001",
       "0.000000000000000000000000000001"},
      {"zero", exponent("0e-50"), "         0.000000000000000000000000000000", "0.000000000000000000000000000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.n.str(), c.str);
    if (c.plain == kDigits) {
      EXPECT_EQ(c.n.plain().find_first_not_of("-0123456789"), std::string::npos) << c.n.plain();
    } else {
      EXPECT_EQ(c.n.plain(), c.plain);
    }
    EXPECT_EQ(Number::FromText(c.str, true).asDouble(), c.n.asDouble()) << "reads back";
    EXPECT_EQ(Number::FromText(c.n.plain(), true).asDouble(), c.n.asDouble()) << "reads back";
  }
  // Decimals a computation chose round as before; infinity fits no width.
  const Case rounded[] = {
      {"computed decimals", Number::Real(0.0001, 2), "         0.00", "0.00"},
      {"a percentage", Number::Real(100.0, 2), "       100.00", "100.00"},
      {"infinity", Number::Real(std::numeric_limits<double>::infinity(), 0), std::string(20, '*'), "inf"},
  };
  for (const Case& c : rounded) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.n.str(), c.str);
    EXPECT_EQ(c.n.plain(), c.plain);
  }
}

TEST(NumberText, PlainWithDecimals) {
  EXPECT_EQ(Number::Integer(7).plain(2), "7.00");
  EXPECT_EQ(Number::FromText("12.345").plain(2), "12.35");
  EXPECT_EQ(Number::FromText("-12.345").plain(0), "-12");
  EXPECT_EQ(Number::FromText("-0.5").plain(0), "-1");
}

// A computed double is rounded as its shortest decimal form is, also where
// the double itself lies on the other side of the halfway point.
TEST(NumberText, DoublesRoundAsTheirShortestForm) {
  struct Case {
    double value;
    int decimals;
    const char* plain;
  };
  const Case cases[] = {
      {1.005, 2, "1.01"},
      {2.675, 2, "2.68"},
      {-2.675, 2, "-2.68"},
      {0.125, 2, "0.13"},
      {-0.125, 2, "-0.13"},
      {4.35, 1, "4.4"},
      {1.0005, 3, "1.001"},
      {0.3 + 0.6, 2, "0.90"},
      {100.0 / 3, 2, "33.33"},
      {200.0 / 3, 2, "66.67"},
      {1e14 + 0.5, 0, "100000000000001"},
      {-0.004, 2, "0.00"},
      {0.0049999999999999999, 2, "0.01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plain);
    EXPECT_EQ(Number::Real(c.value, 2).plain(c.decimals), c.plain);
  }
  EXPECT_EQ(Number::Real(100.0 / 3, 2).str(), "        33.33");
}

// Values read from the server as text keep their digits until arithmetic
// touches them.
TEST(NumberExactDigits, WideValuesComeOutDigitForDigit) {
  struct Case {
    std::string text;
    int width;  // without explicit width
  };
  const Case cases[] = {
      {"18446744073709551615", 20},              // BIGINT UNSIGNED maximum
      {"-9223372036854775808", 20},              // BIGINT minimum (fits an integer)
      {"12345678901234567890.1234567890", 20},   // DECIMAL(30,10)
      {"-12345678901234567890.1234567890", 21},  // its sign widens the display
      {"0.1234567890123456789", 1},
      {"99999999999999999999999999999999999", 35},  // DECIMAL(35,0)
      {"1234567890.123456789", 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Number n = Number::FromText(c.text);
    EXPECT_EQ(n.plain(), c.text);
    EXPECT_EQ(n.str(), c.text);
    EXPECT_EQ(n.width(), c.width);
    EXPECT_EQ(Value(n).str(), c.text);
    EXPECT_EQ(n.str(static_cast<int>(c.text.size()) + 2, n.decimals()), "  " + c.text);
    // Fixed-width forms keep their asterisks.
    EXPECT_EQ(n.str(static_cast<int>(c.text.size()) - 1, n.decimals()), std::string(c.text.size() - 1, '*'));
  }
}

TEST(NumberExactDigits, RoundingAndIntegerPartKeepDigits) {
  Number n = Number::FromText("12345678901234567890.1234567890");
  EXPECT_EQ(n.plain(2), "12345678901234567890.12");
  EXPECT_EQ(n.str(23, 2), "12345678901234567890.12");
  EXPECT_EQ(n.rounded(3).plain(), "12345678901234567890.123");
  EXPECT_EQ(n.integerPart().plain(), "12345678901234567890");
  EXPECT_EQ(Number::FromText("18446744073709551615").withDecimals(2).plain(), "18446744073709551615.00");
  EXPECT_EQ((-Number::FromText("18446744073709551615")).plain(), "-18446744073709551615");
}

TEST(NumberExactDigits, ArithmeticDropsThem) {
  Number n = Number::FromText("18446744073709551615");
  EXPECT_FALSE(n.exactDigits().empty());
  EXPECT_TRUE((n + Number::Integer(0)).exactDigits().empty());
  EXPECT_TRUE((n * Number::Integer(1)).exactDigits().empty());
}

TEST(NumberCompare, ByValueWhateverTheDecimals) {
  auto T = [](const char* text) { return Number::FromText(text); };
  struct Case {
    Number a, b;
    int want;
  };
  const Case cases[] = {
      {T("1.50"), T("1.5"), 0},
      {Number::Integer(2), T("2.000"), 0},
      {Number::Integer(1) / Number::Integer(4), T("0.25"), 0},
      {T("-3"), T("2"), -1},
      {T("18446744073709551615"), T("18446744073709551614"), 1},
      {T("18446744073709551614"), T("18446744073709551615"), -1},
      {T("18446744073709551615"), T("18446744073709551615.000"), 0},
      {T("-18446744073709551615"), T("-18446744073709551614"), -1},
      {T("12345678901234567890.1234567891"), T("12345678901234567890.1234567890"), 1},
      {T("18446744073709551615"), Number::Integer(1), 1},
      {Number::Integer(std::numeric_limits<int64_t>::max()), T("18446744073709551615"), -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a.plain() + " vs " + c.b.plain());
    EXPECT_EQ(c.a.compare(c.b), c.want);
    EXPECT_EQ(c.b.compare(c.a), -c.want);
  }
}

TEST(NumberRounding, IntegerPartAndRounded) {
  struct Case {
    Number n;
    std::string integerPart;
    std::string rounded1;
  };
  const Case cases[] = {
      {Number::FromText("3.75"), "3", "3.8"},
      {Number::FromText("-3.75"), "-3", "-3.8"},
      {Number::FromText("-0.05"), "0", "-0.1"},
      {Number::Integer(42), "42", "42.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n.plain());
    EXPECT_EQ(c.n.integerPart().plain(), c.integerPart);
    EXPECT_EQ(c.n.integerPart().decimals(), 0);
    EXPECT_EQ(c.n.rounded(1).plain(), c.rounded1);
  }
}

TEST(RoundDecimalText, HalvesAwayFromZeroAndCarry) {
  struct Case {
    const char* text;
    int decimals;
    const char* want;
  };
  const Case cases[] = {
      {"0.5", 0, "1"},   {"-0.5", 0, "-1"}, {"999.995", 2, "1000.00"}, {"-0.001", 2, "0.00"}, {"12", 3, "12.000"},
      {".25", 1, "0.3"}, {"-0", 0, "0"},    {"00012.10", 1, "12.1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(RoundDecimalText(c.text, c.decimals), c.want);
  }
}

}  // namespace
}  // namespace quellar

// SQL text: literals by type letter, dates read from SQL text, display text
// under pictures, and comma lists of names.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core_records.h"
#include "quellar/client/sql_literal.h"
#include "quellar/core/error.h"
#include "quellar/core/settings.h"
#include "quellar/core/sql_text.h"
#include "quellar/core/value.h"
#include "settings_guard.h"

namespace quellar {
namespace {

using coretest::BaseRecord;
using coretest::SettingsGuard;

// The number keeps the decimals and the width of its text: "1.50" stays 1.50, and "7" prints one
// character wide where Value(7) prints ten.
Value Num(const char* text) { return Value(Number::FromText(text)); }
// Used for infinities and NaN, which have to reach the formatter as numbers with two decimals.
Value Real(double value) { return Value(Number::Real(value, 2)); }
constexpr double kInfinity = std::numeric_limits<double>::infinity();
Value Day(int y, int m, int d) { return Value(Date::FromYmd(y, m, d)); }

// These stand for the quote and notNull arguments. Left NIL, they mean quotes around the literal
// and NULL allowed for an empty value.
const Value kNoQuote(false);
const Value kNotNull(true);

struct LiteralCase {
  const char* what;
  Value value;
  // A NIL type lets the value's own kind choose the form of the literal.
  Value type, quote, notNull;
  std::string want;
};

void CheckLiterals(const std::vector<LiteralCase>& cases) {
  for (const LiteralCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CLIPVALUE2SQL(c.value, c.type, c.quote, c.notNull), c.want);
  }
}

TEST(ClipValueToSql, Numbers) {
  RecordingErrorHandler errors;
  // The double nearest -2.675 lies slightly closer to zero, so rounding its exact binary value
  // would give -2.67; the expected -2.68 follows the decimal reading. 18446744073709551615 and the
  // DECIMAL have more digits than a double can hold and must come out digit for digit. 1e25 prints
  // the exact value of its double.
  CheckLiterals({
      {"none", Value(), Value("N"), {}, {}, "NULL"},
      {"none as I", Value(), Value("I"), {}, {}, "NULL"},
      {"zero is never NULL", Value(0), Value("N"), {}, kNotNull, "0"},
      {"zero by own kind", Value(0), {}, {}, {}, "0"},
      {"integer, never quoted", Value(42), Value("N"), {}, {}, "42"},
      {"as I", Value(-42), Value("I"), {}, {}, "-42"},
      {"decimals of text", Num("12.345"), Value("N"), {}, {}, "12.345"},
      {"kept zeros", Num("1.50"), Value("N"), {}, {}, "1.50"},
      {"quotient", Value(1) / Value(3), Value("N"), {}, {}, "0.33"},
      {"rounded half away", Value::Real(-2.675, 2), Value("N"), {}, {}, "-2.68"},
      {"BIGINT UNSIGNED", Num("18446744073709551615"), Value("N"), {}, {}, "18446744073709551615"},
      {"DECIMAL(30,10)",
       Num("-12345678901234567890.1234567890"),
       Value("N"),
       {},
       {},
       "-12345678901234567890.1234567890"},
      {"too wide for its width: still digits", Value::Real(1e25, 0), Value("N"), {}, {}, "10000000000000000905969664"},
      {"text read as a number", Value(" 7.5 "), Value("N"), {}, {}, "7.5"},
  });
  // Neither NIL nor a number wider than its field counts as an error.
  EXPECT_TRUE(errors.records().empty());
}

TEST(ClipValueToSql, Dates) {
  // An empty date becomes NULL unless notNull is set; then it keeps the shape of a date, with
  // four, two and two blanks around the dashes. Text given as a date is read first, so
  // "0000-00-00" turns into an empty date and follows the same rule.
  CheckLiterals({
      {"1 August 2010", Day(2010, 8, 1), Value("D"), {}, {}, "'2010-08-01'"},
      {"without quotes", Day(2010, 8, 1), Value("D"), kNoQuote, {}, "2010-08-01"},
      {"by own kind", Day(2026, 12, 21), {}, {}, {}, "'2026-12-21'"},
      {"empty date", Value(Date()), Value("D"), {}, {}, "NULL"},
      {"empty date, not null", Value(Date()), Value("D"), {}, kNotNull, "'    -  -  '"},
      {"empty date, not null, no quotes", Value(Date()), Value("D"), kNoQuote, kNotNull, "    -  -  "},
      {"NIL as a date", Value(), Value("D"), {}, {}, "NULL"},
      {"SQL date text", Value("2010-08-01"), Value("D"), {}, {}, "'2010-08-01'"},
      {"zero date text", Value("0000-00-00"), Value("D"), {}, {}, "NULL"},
      {"first year", Day(1, 1, 1), Value("D"), {}, {}, "'0001-01-01'"},
  });
}

TEST(ClipValueToSql, TextAndMemo) {
  // The two ends of C text are trimmed differently: a tab goes at the front but stays at the back,
  // where only blanks are cut. Text of nothing but blanks, tabs and line ends counts as empty and
  // gives NULL, or '' with notNull. A memo is never NULL. The memo with a NUL is built with its
  // length, since a plain literal would end at that byte.
  CheckLiterals({
      {"inner quote unchanged", Value("a'b"), Value("C"), {}, {}, "'a'b'"},
      {"trimmed", Value("  abc  "), Value("C"), {}, {}, "'abc'"},
      {"trailing tab stays", Value("\tabc\t"), Value("C"), {}, {}, "'abc\t'"},
      {"by own kind", Value("abc"), {}, {}, {}, "'abc'"},
      {"without quotes", Value(" abc"), Value("C"), kNoQuote, {}, "abc"},
      {"three blanks", Value("   "), Value("C"), {}, {}, "NULL"},
      {"three blanks, not null", Value("   "), Value("C"), {}, kNotNull, "''"},
      {"blank control bytes", Value("\r\n\t"), Value("C"), {}, {}, "NULL"},
      {"empty", Value(""), Value("C"), {}, {}, "NULL"},
      {"NIL as text", Value(), Value("C"), {}, {}, "NULL"},
      {"number as text", Value(5), Value("C"), {}, {}, "'5'"},
      {"memo trimmed", Value("  abc  "), Value("M"), {}, {}, "'abc'"},
      {"empty memo", Value(""), Value("M"), {}, {}, "''"},
      {"blank memo", Value("   "), Value("M"), kNoQuote, {}, ""},
      {"memo keeps NUL", Value(std::string("a\0b", 3)), Value("M"), {}, {}, std::string("'a\0b'", 5)},
  });
}

TEST(ClipValueToSql, EscapedText) {
  // B neither trims nor gives NULL: " a " keeps its blanks, while blank text, NIL and values that
  // are not text give ''. In the case of every escaped byte, seven bytes become seven pairs, so
  // the literal is 16 characters long with its quotes.
  CheckLiterals({
      {"inner quote escaped", Value("a'b"), Value("B"), {}, {}, "'a\\'b'"},
      {"line feed", Value("a\nb"), Value("B"), {}, {}, "'a\\nb'"},
      {"every escaped byte", Value(std::string("\0\n\r\\'\"\x1a", 7)), Value("B"), {}, {}, "'\\0\\n\\r\\\\\\'\\\"\\Z'"},
      {"without quotes", Value("x'y"), Value("B"), kNoQuote, {}, "x\\'y"},
      {"not trimmed", Value(" a "), Value("B"), {}, {}, "' a '"},
      {"empty", Value(""), Value("B"), {}, {}, "''"},
      {"blank is empty", Value("  "), Value("B"), {}, {}, "''"},
      {"NIL", Value(), Value("B"), {}, {}, "''"},
      {"non-text counts as empty text", Value(5), Value("B"), {}, {}, "''"},
  });
}

TEST(ClipValueToSql, EscapeWithoutAnEscapeFunctionRaises) {
  RecordingErrorHandler errors;
  // The last argument is the escape function. Without one, the text is dropped and an empty
  // literal comes back, so unescaped text never reaches the statement.
  EXPECT_EQ(SqlLiteral(Value("a'b"), Value("B"), {}, {}, nullptr), "''");
  EXPECT_EQ(SqlLiteral(Value("x'"), Value("T"), {}, {}, nullptr), "''");
  // An empty text needs no escaping and raises nothing.
  EXPECT_EQ(SqlLiteral(Value(""), Value("B"), {}, {}, nullptr), "''");
  const ErrorRecord noEscape = BaseRecord(1001, "Escape function not available", "CLIPVALUE2SQL");
  // Exactly two records, equal in content, so the call with the empty text added none. The
  // operation named is CLIPVALUE2SQL although SqlLiteral was called directly.
  EXPECT_EQ(errors.records(), (std::vector<ErrorRecord>{noEscape, noEscape}));
}

TEST(ClipValueToSql, LogicalsTimestampsAndOtherLetters) {
  Value array = Value::NewArray(std::vector<Value>{Value(1)});
  // T depends on the value: a number is written bare, or as NULL when negative, while text is
  // quoted, escaped and cut at the end. A letter without a rule, or a kind without a literal form,
  // gives an empty literal, and without quotes that is no text at all.
  CheckLiterals({
      {"true", Value(true), {}, {}, {}, "1"},
      {"false, never quoted", Value(false), Value("L"), {}, {}, "0"},
      {"NIL as logical", Value(), Value("L"), {}, {}, "0"},
      {"negative timestamp", Value(-1), Value("T"), {}, {}, "NULL"},
      {"timestamp number", Value(20240101), Value("T"), {}, {}, "20240101"},
      {"zero timestamp", Value(0), Value("T"), {}, {}, "0"},
      {"timestamp text", Value("2024-01-01 10:00:00 "), Value("T"), {}, {}, "'2024-01-01 10:00:00'"},
      {"timestamp text escaped", Value("x'"), Value("T"), {}, {}, "'x\\''"},
      {"empty timestamp text", Value(""), Value("T"), {}, {}, "NULL"},
      {"empty timestamp text, not null", Value(""), Value("T"), {}, kNotNull, "''"},
      {"none", Value(), {}, {}, {}, "''"},
      {"none as U", Value("x"), Value("U"), {}, {}, "''"},
      {"unknown letter", Value("x"), Value("X"), {}, {}, "''"},
      {"unknown letter without quotes", Value("x"), Value("X"), kNoQuote, {}, ""},
      {"array by own kind", array, {}, {}, {}, "''"},
      {"type from a structure letter", Value(12), Value("N"), kNoQuote, kNotNull, "12"},
  });
}

TEST(SqlDateToClip, ReadsYearMonthAndLastTwo) {
  struct Case {
    Value text;
    std::string compact;
  };
  // With a time behind the date, the last two characters are the seconds: "2010-08-01 12:30:45"
  // asks for day 45, which no month has, so the date is empty. "2010-08" uses 08 both as month and
  // as day. A number is not read as a date, even when its digits look like one.
  const Case cases[] = {
      {Value("2010-08-01"), "20100801"},
      {Value("2010/08/01"), "20100801"},
      {Value("2024-02-29"), "20240229"},
      {Value("0000-00-00"), "        "},
      {Value("2010-02-30"), "        "},
      {Value(""), "        "},
      // The last two characters are the day, whatever the length.
      {Value("2010-08"), "20100808"},
      {Value("2010-08-011"), "20100811"},
      {Value("2010-08-01 12:30:45"), "        "},
      {Value(20100801), "        "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.text));
    Value d = SQLDATE2CLIP(c.text);
    // The result is a date even when nothing could be read; the empty one shows as eight blanks.
    EXPECT_TRUE(d.isDate());
    EXPECT_EQ(d.date().compact(), c.compact);
  }
}

TEST(ClipToStr, ByKindWithoutPicture) {
  Value array = Value::NewArray();
  struct Case {
    Value value;
    Value picture;
    Value want;
  };
  // A number is padded to its own width: Value(7) takes ten places, and the quotient 1/3 takes
  // thirteen, ten and then the point and two decimals. Logicals and text ignore a picture, and NIL
  // and arrays come back as they are.
  const Case cases[] = {
      {Value(7), {}, Value("         7")},
      {Num("7"), {}, Value("7")},
      {Num(" 12.50"), Value(""), Value(" 12.50")},
      {Value(1) / Value(3), {}, Value("         0.33")},
      {Value(true), {}, Value(".T.")},
      {Value(false), Value("9"), Value(".F.")},
      {Day(2026, 12, 21), {}, Value("12/21/26")},
      {Value(Date()), {}, Value("  /  /  ")},
      {Value("  text  "), Value("999"), Value("  text  ")},
      {Value(), {}, Value()},
      {array, {}, array},
      // A picture that is no text counts as none.
      {Value(7), Value(999), Value("         7")},
      // Numbers of any magnitude keep their value: the shortest text that
      // reads back as the same double, in the number's width.
      {Value(Number::FromText("1e20", true)), {}, Value("                1e20")},
      {Value(Number::FromText("-1e300", true)), {}, Value("              -1e300")},
      {Value(Number::FromText("1.17549e-38", true)), {}, Value(std::string(30, ' ') + "1.17549e-38")},
      {Value(1000000000000000LL) * Value(1000000000000000LL), {}, Value("                1e30")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.value));
    EXPECT_EQ(CLIP2STR(c.value, c.picture), c.want);
  }
}

TEST(ClipToStr, NumberPictures) {
  struct Case {
    Value value;
    const char* picture;
    std::string want;
  };
  // The sign needs a place of its own. It may take that of an unused comma, as in "  -123", or of
  // a leading zero, as in "-.50"; -1234 in "9,999" finds none. Rounding comes before the check for
  // room: 9.996 becomes 10.00, too wide for "9.99". Stars cover digits, commas and point, while
  // other characters such as "$ " and brackets stay.
  const Case cases[] = {
      {Num("1234.5"), "9,999.99", "1,234.50"},
      {Num("1234.5"), "99,999.99", " 1,234.50"},
      {Num("34.5"), "9,999.99", "   34.50"},
      {Num("0.5"), "999.99", "  0.50"},
      {Num("0.5"), ".99", ".50"},
      {Value(0), "999", "  0"},
      {Num("-123"), "99,999", "  -123"},
      {Num("-1234"), "99,999", "-1,234"},
      {Num("-0.5"), "9.99", "-.50"},
      {Num("-0.5"), "99.99", "-0.50"},
      {Num("3.14159"), "99.99", " 3.14"},
      {Num("2.675"), "9.99", "2.68"},
      {Num("9.996"), "9.99", "****"},
      {Value(123456), "9,999", "*****"},
      {Num("-1234"), "9,999", "*****"},
      {Value(42), "$ 9999", "$   42"},
      {Value(42), "(####)", "(  42)"},
      {Value(7), "999 pcs.", "  7 pcs."},
      {Num("18446744073709551615"), "99999999999999999999", "18446744073709551615"},
      {Num("12345678901234567890.1234567890"), "99999999999999999999.9999", "12345678901234567890.1235"},
      // A number that is not finite fills the picture as a value too wide
      // for it does, whatever positions the picture has.
      {Real(kInfinity), "999.99", "******"},
      {Real(-kInfinity), "999.99", "******"},
      {Real(std::nan("")), "999.99", "******"},
      {Real(kInfinity), "9999", "****"},
      {Real(-kInfinity), "99,999", "******"},
      {Real(std::nan("")), ".99", "***"},
      {Real(kInfinity), "$ 9999", "$ ****"},
      {Real(-kInfinity), "(####.#)", "(******)"},
      {Real(kInfinity), "99999999999999999999.99999999999999999999", std::string(41, '*')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.value) + " in \"" + c.picture + "\"");
    EXPECT_EQ(CLIP2STR(c.value, Value(c.picture)), Value(c.want));
  }
}

// Pictures drawn at random from digit positions, separators, points, blanks
// and other characters: a number that is not finite fills each one as a
// value too wide for it (1e300) does.
TEST(ClipToStr, ANumberThatIsNotFiniteFillsEveryPictureAsOneTooWide) {
  // The fixed seed draws the same pictures on every run, so a failure can be repeated.
  std::mt19937 random(7);
  // Nine of the 18 characters are digit positions, so about half of each picture is digits.
  const std::string characters = "99999####,,..$ (x)";
  // 1e300 has 301 digits before the point and the longest picture has 24 characters, so it can
  // never fit.
  const Value tooWide = Value(Number::FromText("1e300", true));
  for (int round = 0; round < 2000; ++round) {
    std::string picture(1 + random() % 24, ' ');
    for (char& c : picture) c = characters[random() % characters.size()];
    SCOPED_TRACE("\"" + picture + "\"");
    const Value expected = CLIP2STR(tooWide, Value(picture));
    // The sign of minus infinity must make no difference to the result.
    for (const double n : {kInfinity, -kInfinity, std::nan("")}) {
      EXPECT_EQ(CLIP2STR(Real(n), Value(picture)), expected);
    }
  }
}

TEST(ClipToStr, DatePictures) {
  struct Case {
    Value value;
    const char* picture;
    const char* want;
  };
  // Letters count in either case, and a single d or m still gives two digits, so "d/m/yy" shows
  // 02/01/26. An empty date leaves blanks in place of the digits and keeps the separators.
  const Case cases[] = {
      {Day(2026, 12, 21), "YYYY-MM-DD", "2026-12-21"}, {Day(2026, 1, 2), "dd.mm.yyyy", "02.01.2026"},
      {Day(2026, 1, 2), "d/m/yy", "02/01/26"},         {Day(2026, 1, 2), "yyyymmdd", "20260102"},
      {Value(Date()), "dd.mm.yyyy", "  .  .    "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture);
    EXPECT_EQ(CLIP2STR(c.value, Value(c.picture)), Value(c.want));
  }
}

TEST(SqlStringFromArray, NormalizedNamesJoined) {
  SettingsGuard guard;
  struct Case {
    Value list;
    bool caseSensitive;
    std::string want;
  };
  auto List = [](std::vector<Value> items) { return Value::NewArray(std::move(items)); };
  // Each name passes through the normalizer, so "city " loses its blank under both settings while
  // "NAME" is folded only under one. An empty name keeps its place as "a, , b", and a value that
  // is no array gives empty text.
  const Case cases[] = {
      {List({Value("NAME"), Value("city ")}), false, "name, city"},
      {List({Value("NAME"), Value("city ")}), true, "NAME, city"},
      {List({Value(" One ")}), false, "one"},
      {List({}), false, ""},
      {List({Value("a"), Value(""), Value("b")}), false, "a, , b"},
      {Value("not a list"), false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    Q_SETCASESENSITIVE(Value(c.caseSensitive));
    EXPECT_EQ(SQLSTRINGFROMARRAY(c.list), c.want);
  }
}

TEST(ArrayFromSqlString, SplitAtEveryComma) {
  struct Case {
    std::string text;
    std::vector<std::string> want;
  };
  // There is always one item more than there are commas, so empty text gives one empty item.
  // Nothing is trimmed: " city" keeps its blank.
  const Case cases[] = {
      {"name, city", {"name", " city"}}, {"", {""}}, {"a,,b", {"a", "", "b"}}, {"a,", {"a", ""}}, {" a ", {" a "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Value list = ARRAYFROMSQLSTRING(Value(c.text));
    // Stops the test here, because the loop below reads through the array pointer.
    ASSERT_TRUE(list.isArray());
    std::vector<std::string> got;
    for (const Value& v : list.array()->items) got.push_back(v.text());
    EXPECT_EQ(got, c.want);
  }
}

TEST(QuotedName, OneIdentifierWhateverItHolds) {
  struct Case {
    std::string name;
    std::string want;
  };
  // Each backtick inside the name is doubled so that it cannot end the identifier: two of them
  // become four, six with the outer pair. The name with a NUL passes through whole, three bytes
  // growing to five.
  const Case cases[] = {
      {"clientes", "`clientes`"},
      {"", "``"},
      {"a`b", "`a``b`"},
      {"``", "``````"},
      {"order by", "`order by`"},
      {std::string("a\0b", 3), std::string("`a\0b`", 5)},
      {"ça", "`ça`"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(QuotedName(c.name), c.want);
  }
}

TEST(SqlText, ListRoundTrip) {
  SettingsGuard guard;
  Value names = Value::NewArray(std::vector<Value>{Value("id"), Value("name"), Value("city")});
  Value back = ARRAYFROMSQLSTRING(Value(SQLSTRINGFROMARRAY(names)));
  // Has to hold before the items are read by position; at counts from 1, so 3 is the last.
  ASSERT_EQ(back.size(), 3u);
  EXPECT_EQ(back.at(1), Value("id"));
  // The round trip is not exact: the list is joined with a comma and a blank but split at the
  // comma alone, so every name after the first gains a leading blank.
  EXPECT_EQ(back.at(3), Value(" city"));
}

}  // namespace
}  // namespace quellar

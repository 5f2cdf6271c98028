// Value: kinds, copying and sharing, emptiness, equality and order,
// arithmetic across kinds, arrays and callbacks, and the BASE errors of
// operations on the wrong kind.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core_records.h"
#include "quellar/core/error.h"
#include "quellar/core/object.h"
#include "quellar/core/value.h"

namespace quellar {
namespace {

using coretest::ArgumentRecord;
using coretest::BoundRecord;
using coretest::ZeroDivisorRecord;

Value Num(const char* text) { return Value(Number::FromText(text)); }
Value Day(int y, int m, int d) { return Value(Date::FromYmd(y, m, d)); }

// A class without members: its objects are empty.
class Bare : public Object {
 public:
  std::string_view className() const override { return "TBARE"; }
  // One empty table, made at the first call, serves all objects of the class. With no members in
  // it, a Value holding such an object counts as empty.
  const Dispatch& dispatchTable() const override {
    static const Dispatch table;
    return table;
  }
};

TEST(ValueKind, CodesOfEveryKind) {
  struct Case {
    Value v;
    char code;
  };
  const Case cases[] = {
      {Value(), 'U'},
      {Value("x"), 'C'},
      {Value(std::string("\0a", 2)), 'C'},
      {Value(1), 'N'},
      {Value::Real(1.5, 1), 'N'},
      {Value(Date()), 'D'},
      {Value(true), 'L'},
      {Value::NewArray(), 'A'},
      {Value::NewHash(), 'H'},
      {Value::NewCallback([](Args&) { return Value(); }), 'B'},
      {Value(std::make_shared<Bare>()), 'O'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.code));
    EXPECT_EQ(c.v.code(), c.code);
  }
}

// A null pointer becomes NIL when the Value is made, so the Value does not claim to be an array,
// hash, callback or object with nothing behind it.
TEST(ValueKind, NullPointersOfSharedKindsAreNil) {
  // The handler is not passed to anything, so it has to be made before the operations whose errors
  // it is to record.
  RecordingErrorHandler errors;
  const Value values[] = {Value(std::shared_ptr<ArrayData>()), Value(std::shared_ptr<HashData>()),
                          Value(std::shared_ptr<Callback>()), Value(std::shared_ptr<Bare>())};
  for (const Value& v : values) {
    EXPECT_TRUE(v.isNil());
    EXPECT_TRUE(v.empty());
  }
  EXPECT_TRUE(errors.records().empty());
}

TEST(ValueKind, UnsignedSizesAreNumbers) {
  Value small(static_cast<size_t>(5));
  EXPECT_EQ(small.asInt(), 5);
  EXPECT_EQ(small.number().width(), 10);
  // 2^64 - 1 lies past the signed range, where the same bits would read as -1. Its twenty digits
  // also exceed the width of 10 seen above, and str() shows them all instead of cutting.
  Value big(static_cast<unsigned long long>(18446744073709551615ull));
  EXPECT_EQ(big.number().plain(), "18446744073709551615");
  EXPECT_EQ(big.str(), "18446744073709551615");
}

TEST(ValueCopy, ScalarsCopyContainersShare) {
  Value text("abc");
  Value textCopy = text;
  textCopy = textCopy + Value("d");
  EXPECT_EQ(text.text(), "abc");

  Value array = Value::NewArray(std::vector<Value>{Value(1)});
  Value shared = array;
  shared.push(Value(2));
  EXPECT_EQ(array.size(), 2u);

  // copy() ends the sharing: neither the added element nor the changed first one reaches the old
  // array. The elements here are plain numbers, so this says nothing about arrays nested in
  // arrays.
  Value copied = array.copy();
  copied.push(Value(3));
  copied.set(1, Value("changed"));
  EXPECT_EQ(array.size(), 2u);
  EXPECT_EQ(array.at(1), Value(1));

  Value hash = Value::NewHash();
  Value sharedHash = hash;
  sharedHash.put(Value("k"), Value(1));
  EXPECT_EQ(hash.size(), 1u);
  Value copiedHash = hash.copy();
  copiedHash.put(Value("k2"), Value(2));
  EXPECT_EQ(hash.size(), 1u);
  EXPECT_EQ(copiedHash.size(), 2u);

  EXPECT_EQ(Value("x").copy(), Value("x"));
}

TEST(ValueEmpty, ByKind) {
  struct Case {
    const char* what;
    Value v;
    bool empty;
  };
  // Emptiness of a container goes by its number of elements, not by what they hold: one NIL, or
  // one key with NIL behind it, is enough to make it not empty.
  Value oneElement = Value::NewArray(1);
  Value oneKey = Value::NewHash();
  oneKey.put(Value("k"), Value());
  const Case cases[] = {
      {"NIL", Value(), true},
      {"empty text", Value(""), true},
      {"three blanks and a tab", Value("   \t"), true},
      {"CR and LF", Value("\r\n"), true},
      {"the digit zero", Value("0"), false},
      {"a NUL byte", Value(std::string(1, '\0')), false},
      {"number 0", Value(0), true},
      {"number 0.00", Value::Real(0.0, 2), true},
      {"number 0.001", Value::Real(0.001, 3), false},
      {"empty date", Value(Date()), true},
      {"a date", Day(2026, 12, 21), false},
      {"false", Value(false), true},
      {"true", Value(true), false},
      {"empty array", Value::NewArray(), true},
      {"array of one NIL", oneElement, false},
      {"empty hash", Value::NewHash(), true},
      {"hash with a key", oneKey, false},
      {"callback", Value::NewCallback([](Args&) { return Value(); }), false},
      {"object without members", Value(std::make_shared<Bare>()), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.v.empty(), c.empty);
  }
}

TEST(ValueEquality, ExactAndPlain) {
  Value array = Value::NewArray();
  struct Case {
    Value a, b;
    // Exact compares whole texts, while plain asks whether a begins with b. For the other kinds
    // both give the same answer in these rows. Numbers go by value, so 1.50 equals 1.5, and arrays
    // by identity, so two new empty ones differ.
    bool exact, plain;
  };
  const Case cases[] = {
      {Value("DATE"), Value("D"), false, true},
      {Value("D"), Value("DATE"), false, false},
      {Value("D"), Value(""), false, true},
      {Value(""), Value("D"), false, false},
      {Value(""), Value(""), true, true},
      {Value("ab"), Value("ab"), true, true},
      {Value(std::string("a\0b", 3)), Value(std::string("a\0c", 3)), false, false},
      {Value(std::string("a\0b", 3)), Value("a"), false, true},
      {Value("abc "), Value("abc"), false, true},
      {Num("1.50"), Value::Real(1.5, 1), true, true},
      {Value(2), Num("2.000"), true, true},
      {Value(1), Value("1"), false, false},
      {Day(2026, 12, 21), Day(2026, 12, 21), true, true},
      {Value(Date()), Value(Date()), true, true},
      {Value(Date()), Day(2026, 12, 21), false, false},
      {Value(true), Value(true), true, true},
      {Value(), Value(), true, true},
      {Value(), Value(""), false, false},
      {Value(), Value(0), false, false},
      {array, array, true, true},
      {array, Value::NewArray(), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.a) + " vs " + ::testing::PrintToString(c.b));
    EXPECT_EQ(c.a == c.b, c.exact);
    EXPECT_EQ(c.a.plainEquals(c.b), c.plain);
  }
}

TEST(ValueOrder, OperatorsOnComparableKinds) {
  struct Case {
    Value a, b;
    bool lt, le, gt, ge;
  };
  const Case cases[] = {
      // Texts: unsigned bytes over the shorter length, prefix counts as equal.
      {Value("abc"), Value("abd"), true, true, false, false},
      {Value("DATE"), Value("D"), false, true, false, true},
      {Value("D"), Value("DATE"), true, true, false, false},
      {Value("a"), Value(""), false, true, false, true},
      {Value(""), Value("a"), true, true, false, false},
      {Value("\xe9"), Value("z"), false, false, true, true},
      {Value(1), Value(2), true, true, false, false},
      {Num("2.50"), Value::Real(2.5, 1), false, true, false, true},
      {Value(-1), Value(-2), false, false, true, true},
      {Value(Date()), Day(1900, 1, 1), true, true, false, false},
      {Day(2026, 12, 21), Day(2026, 12, 20), false, false, true, true},
      {Value(false), Value(true), true, true, false, false},
  };
  RecordingErrorHandler errors;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.a) + " vs " + ::testing::PrintToString(c.b));
    // Each operator is checked by itself because swapping the operands of another is no
    // substitute: DATE > D is false although D < DATE is true.
    EXPECT_EQ(c.a < c.b, c.lt);
    EXPECT_EQ(c.a <= c.b, c.le);
    EXPECT_EQ(c.a > c.b, c.gt);
    EXPECT_EQ(c.a >= c.b, c.ge);
  }
  EXPECT_TRUE(errors.records().empty());
}

// A pair without an order gives false and raises one error. This holds for NIL <= NIL and for two
// arrays as well, although NIL equals NIL. The code tells the operator: 1073 goes with < and 1076
// with >=.
TEST(ValueOrder, OperandsWithoutOrderRaise) {
  RecordingErrorHandler errors;
  EXPECT_FALSE(Value(1) < Value("1"));
  EXPECT_FALSE(Value() <= Value());
  EXPECT_FALSE(Value::NewArray() > Value::NewArray());
  EXPECT_FALSE(Day(2020, 1, 1) >= Value(3));
  EXPECT_EQ(errors.records(), (std::vector<ErrorRecord>{ArgumentRecord(1073, "<"), ArgumentRecord(1074, "<="),
                                                        ArgumentRecord(1075, ">"), ArgumentRecord(1076, ">=")}));
}

TEST(ValueArithmetic, AcrossKinds) {
  // The results are worked out while the table below is built, so a handler made after it would
  // miss their errors.
  RecordingErrorHandler errors;
  struct Case {
    const char* what;
    Value result;
    Value want;
  };
  // 21 December plus 11 days passes the month's 31 and lands on 1 January. A remainder takes the
  // sign of the dividend, so -7 % 3 is -1. An empty date stays empty when days are added.
  const Case cases[] = {
      {"text + text", Value("ab") + Value("cd"), Value("abcd")},
      {"text + text keeps NUL", Value(std::string("a\0", 2)) + Value("b"), Value(std::string("a\0b", 3))},
      {"date + days", Day(2026, 12, 21) + Value(11), Day(2027, 1, 1)},
      {"days + date", Value(1) + Day(2024, 2, 28), Day(2024, 2, 29)},
      {"date - days", Day(2026, 3, 1) - Value(1), Day(2026, 2, 28)},
      {"date - date", Day(2027, 1, 1) - Day(2026, 1, 1), Value(365)},
      {"empty date + days", Value(Date()) + Value(5), Value(Date())},
      {"number * number", Value(6) * Value(7), Value(42)},
      {"number % number", Value(-7) % Value(3), Value(-1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.result, c.want);
  }
  EXPECT_TRUE(errors.records().empty());
}

TEST(ValueArithmetic, WrongKindsRaiseAndYieldNil) {
  RecordingErrorHandler errors;
  struct Case {
    const char* what;
    Value result;
    ErrorRecord record;
  };
  // A braced list is evaluated from the first row to the last, so the errors arrive in row order
  // and can be matched by index below. Days can be taken from a date, but not a date from a
  // number.
  const Case cases[] = {
      {"text + number", Value("a") + Value(1), ArgumentRecord(1081, "+")},
      {"NIL + NIL", Value() + Value(), ArgumentRecord(1081, "+")},
      {"date + date", Day(2020, 1, 1) + Day(2020, 1, 2), ArgumentRecord(1081, "+")},
      {"text - text", Value("a") - Value("b"), ArgumentRecord(1082, "-")},
      {"number - date", Value(1) - Day(2020, 1, 1), ArgumentRecord(1082, "-")},
      {"logical * number", Value(true) * Value(2), ArgumentRecord(1083, "*")},
      {"text / number", Value("4") / Value(2), ArgumentRecord(1084, "/")},
      {"array % number", Value::NewArray() % Value(2), ArgumentRecord(1085, "%")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(c.result.isNil());
  }
  // ASSERT and not EXPECT, because the loop reads records()[i] and must not run past a shorter
  // list.
  ASSERT_EQ(errors.records().size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].what);
    EXPECT_EQ(errors.records()[i], cases[i].record);
  }
}

// Unlike a wrong kind, a zero divisor yields the number 0 and not NIL, so arithmetic can go on
// with the result. 0.00 counts as zero too.
TEST(ValueArithmetic, ZeroDivisorRaisesAndYieldsZero) {
  RecordingErrorHandler errors;
  Value q = Value(5) / Value(0);
  Value r = Value(5) % Value::Real(0.0, 2);
  EXPECT_EQ(q, Value(0));
  EXPECT_EQ(r, Value(0));
  EXPECT_EQ(errors.records(), (std::vector<ErrorRecord>{ZeroDivisorRecord(1340, "/"), ZeroDivisorRecord(1341, "%")}));
}

TEST(ValueArithmetic, MaxMinIntRound) {
  RecordingErrorHandler errors;
  EXPECT_EQ(Max(Value(3), Num("3.5")), Num("3.5"));
  EXPECT_EQ(Min(Value(3), Num("3.5")), Value(3));
  EXPECT_EQ(Max(Day(2020, 1, 1), Value(Date())), Day(2020, 1, 1));
  EXPECT_EQ(Min(Day(2020, 1, 1), Value(Date())), Value(Date()));
  // INT cuts towards zero, so -3.75 gives -3 and not -4. ROUND takes halves away from zero: 2.345
  // becomes 2.35, and -2.5 becomes -3, where rounding halves to even would give -2.
  EXPECT_EQ(Int(Num("-3.75")), Value(-3));
  EXPECT_EQ(Round(Num("2.345"), 2).number().plain(), "2.35");
  EXPECT_EQ(Round(Num("-2.5"), 0), Value(-3));
  EXPECT_TRUE(errors.records().empty());

  // Mixed kinds have no larger one, and two texts are refused too, although the operator < orders
  // them.
  EXPECT_TRUE(Max(Value(1), Value("2")).isNil());
  EXPECT_TRUE(Min(Value("a"), Value("b")).isNil());
  EXPECT_TRUE(Int(Value("3")).isNil());
  EXPECT_TRUE(Round(Value(), 2).isNil());
  EXPECT_EQ(errors.records(), (std::vector<ErrorRecord>{ArgumentRecord(1093, "MAX"), ArgumentRecord(1092, "MIN"),
                                                        ArgumentRecord(1090, "INT"), ArgumentRecord(1094, "ROUND")}));
}

TEST(ValueText, StrOfEveryKind) {
  struct Case {
    Value v;
    std::string want;
  };
  const Case cases[] = {
      {Value("as is "), "as is "},
      {Num("7"), "7"},
      {Value(7), "         7"},
      {Value::Real(1.5, 2), "         1.50"},
      {Day(2026, 12, 21), "12/21/26"},
      {Value(Date()), "  /  /  "},
      {Value(true), ".T."},
      {Value(false), ".F."},
      {Value(), "NIL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(c.v.str(), c.want);
  }
}

TEST(ValueArray, IndexesOutsideTheArrayRaiseBoundError) {
  RecordingErrorHandler errors;
  Value a = Value::NewArray(std::vector<Value>{Value("x"), Value("y")});
  EXPECT_EQ(a.at(1), Value("x"));
  EXPECT_EQ(a.at(2), Value("y"));
  EXPECT_TRUE(errors.records().empty());

  EXPECT_TRUE(a.at(0).isNil());
  EXPECT_TRUE(a.at(3).isNil());
  EXPECT_TRUE(Value().at(1).isNil());
  EXPECT_TRUE(Value("text").at(1).isNil());
  // Writing past the end raises the error and does not lengthen the array. With the four failing
  // reads above and the write to NIL below, this makes six errors.
  a.set(3, Value("z"));
  Value().set(1, Value("z"));
  EXPECT_EQ(a.size(), 2u);
  EXPECT_EQ(errors.records(), std::vector<ErrorRecord>(6, BoundRecord()));
}

TEST(ValueArray, DeleteShiftsLeftAndLeavesNil) {
  RecordingErrorHandler errors;
  Value a = Value::NewArray(std::vector<Value>{Value(1), Value(2), Value(3)});
  // Deleting keeps the length: 1, 2, 3 becomes 2, 3, NIL. A caller who wants the array shorter has
  // to resize it afterwards, as is done below.
  a.del(1);
  EXPECT_EQ(a.size(), 3u);
  EXPECT_EQ(a.at(1), Value(2));
  EXPECT_EQ(a.at(2), Value(3));
  EXPECT_TRUE(a.at(3).isNil());
  a.resize(2);
  EXPECT_EQ(a.size(), 2u);
  a.resize(4);
  EXPECT_TRUE(a.at(4).isNil());
  EXPECT_TRUE(errors.records().empty());

  a.del(5);
  a.del(0);
  EXPECT_EQ(errors.records(), std::vector<ErrorRecord>(2, BoundRecord()));
}

TEST(ValueArray, ScanByPlainEqualityOrCallback) {
  Value a = Value::NewArray(std::vector<Value>{Value("name2"), Value("name"), Value(5), Value()});
  struct Case {
    Value sought;
    // The first matching position from 1, or 0 for none. The element stands on the left of the
    // plain equality, so name2 matches the sought name, but nothing matches name2x. An empty text
    // matches the first text element.
    size_t pos;
  };
  const Case cases[] = {
      {Value("name"), 1},  // a text element matches when it begins with the text sought
      {Value("name2x"), 0},
      {Value(""), 1},
      {Value(5), 3},
      {Num("5.00"), 3},
      {Value(), 4},
      {Value(6), 0},
      {Value::NewCallback([](Args& args) { return Value(Arg(args, 0).isNumber()); }), 3},
      {Value::NewCallback([](Args& args) { return Value(Arg(args, 1) == Value(2)); }), 2},
      {Value::NewCallback([](Args&) { return Value("not a logical"); }), 0},
  };
  RecordingErrorHandler errors;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.sought));
    // A callback gets the element and its index and marks the match by returning true; a result
    // that is not a logical counts as no match.
    EXPECT_EQ(a.scan(c.sought), c.pos);
  }
  EXPECT_TRUE(errors.records().empty());
}

TEST(ValueArray, EvalVisitsElementsInOrderWithIndex) {
  Value a = Value::NewArray(std::vector<Value>{Value("a"), Value("b"), Value("c")});
  // Held by pointer, because the callback copies what it captures and the test must read the same
  // variable afterwards.
  auto seen = std::make_shared<Value>("");
  // Each call appends the element and its index, giving a1, then a1b2, then a1b2c3, so the order
  // and the index are both checked. plain() writes the digits without padding.
  a.eval(Value::NewCallback([seen](Args& args) {
    *seen = *seen + Arg(args, 0) + Value(Arg(args, 1).number().plain());
    return Value();
  }));
  EXPECT_EQ(*seen, Value("a1b2c3"));
}

TEST(ValueArray, EvalSurvivesCallbackShrinkingTheArray) {
  Value a = Value::NewArray(std::vector<Value>{Value(1), Value(2), Value(3)});
  int calls = 0;
  a.eval(Value::NewCallback([&](Args&) {
    ++calls;
    // After the first call one element is left, so eval has to look at the length again before it
    // goes on; a length taken once at the start would lead it to elements 2 and 3, which are gone.
    a.resize(1);
    return Value();
  }));
  EXPECT_EQ(calls, 1);
}

TEST(ValueArray, ArrayOperationsOnOtherKindsRaise) {
  RecordingErrorHandler errors;
  // Each call raises the error of its own array function and leaves the text as it was. AEVAL
  // comes twice: once for a target that is no array, once for an argument that is no callback.
  Value text("abc");
  text.push(Value(1));
  text.del(1);
  text.resize(3);
  EXPECT_EQ(text.scan(Value("a")), 0u);
  text.eval(Value::NewCallback([](Args&) { return Value(); }));
  Value::NewArray().eval(Value("no callback"));
  EXPECT_EQ(text, Value("abc"));
  EXPECT_EQ(errors.records(), (std::vector<ErrorRecord>{ArgumentRecord(1123, "AADD"), ArgumentRecord(2024, "ADEL"),
                                                        ArgumentRecord(2023, "ASIZE"), ArgumentRecord(2025, "ASCAN"),
                                                        ArgumentRecord(2017, "AEVAL"), ArgumentRecord(2017, "AEVAL")}));
}

TEST(ValueAccessors, NeutralForOtherKinds) {
  RecordingErrorHandler errors;
  // Reading a value as another kind gives a neutral result and raises nothing, so a zero or an
  // empty date may come from a wrong kind; where that matters, the kind has to be checked first.
  Value n(5);
  EXPECT_EQ(n.text(), "");
  EXPECT_TRUE(Value("x").number().isZero());
  EXPECT_TRUE(Value("x").date().isEmpty());
  EXPECT_FALSE(Value("x").logical());
  EXPECT_EQ(n.array(), nullptr);
  EXPECT_EQ(n.hash(), nullptr);
  EXPECT_EQ(n.callback(), nullptr);
  EXPECT_EQ(n.object(), nullptr);
  EXPECT_TRUE(n.call({Value(1)}).isNil());
  EXPECT_EQ(n.keyPos(Value("k")), 0u);
  EXPECT_EQ(Value("abc").size(), 3u);
  EXPECT_EQ(n.size(), 0u);
  EXPECT_TRUE(errors.records().empty());
}

TEST(Callback, MissingArgumentsAreNilExtraOnesIgnored) {
  Value cb =
      Value::NewCallback([](Args& args) { return Value(std::string(1, Arg(args, 0).code()) + Arg(args, 1).code()); });
  // Arg() gives NIL, whose code is U, for a position not passed. One number therefore gives NU; of
  // four arguments the callback looks at the first two and gives NC.
  EXPECT_EQ(cb.call(), Value("UU"));
  EXPECT_EQ(cb.call({Value(1)}), Value("NU"));
  EXPECT_EQ(cb.call({Value(1), Value("x"), Value(true), Value()}), Value("NC"));
}

TEST(Callback, CapturedVariablesAreSharedByReference) {
  // Both callbacks copy the pointer, not the Value, so they work on one variable: onStart stores
  // 100, and onEnd adds 5 to give 105. The test's own change to 1 then shows as 6.
  auto start = std::make_shared<Value>();
  Value onStart = Value::NewCallback([start](Args&) {
    *start = Value(100);
    return Value();
  });
  Value onEnd = Value::NewCallback([start](Args& args) { return *start + Arg(args, 0); });
  Value sharedCopy = onStart;
  sharedCopy.call();
  EXPECT_EQ(onEnd.call({Value(5)}), Value(105));
  *start = Value(1);
  EXPECT_EQ(onEnd.call({Value(5)}), Value(6));
  EXPECT_EQ(sharedCopy, onStart);
}

}  // namespace
}  // namespace quellar

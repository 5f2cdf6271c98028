// Hashes: exact and case-insensitive keys, key order of iteration, the key
// position test, and the bound error for absent keys.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core_records.h"
#include "quellar/core/error.h"
#include "quellar/core/value.h"

namespace quellar {
namespace {

using coretest::BoundRecord;

// Lists the keys in the order items() yields them, so one comparison checks both content and
// order. The argument must hold a hash, because hash() is dereferenced. Number keys come out as
// plain text, so the number 1 and the text "1" look alike here.
std::vector<std::string> KeyTexts(const Value& hash) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : hash.hash()->items())
    keys.push_back(key.isText() ? key.text() : key.number().plain());
  return keys;
}

// Each key's value is its one-based place in the list, which later tells which insertion a value
// came from: {"b", "A", "c"} gives b=1, A=2, c=3.
Value HashOf(bool caseInsensitive, const std::vector<std::string>& keys) {
  Value h = Value::NewHash(caseInsensitive);
  for (size_t i = 0; i < keys.size(); ++i) h.put(Value(keys[i]), Value(static_cast<long long>(i + 1)));
  return h;
}

TEST(Hash, ReadingKeysByCaseRule) {
  struct Case {
    bool caseInsensitive;
    const char* stored;
    const char* read;
    bool found;
  };
  const Case cases[] = {
      {false, "host", "host", true},
      {false, "host", "Host", false},
      {true, "host", "Host", true},
      {true, "_NAME", "_name", true},
      {true, "host", "hosts", false},
      {true, "host", "hos", false},
      {false, "", "", true},
      // Only the letters A to Z fold: other bytes compare exactly.
      {true, "\xc9t\xe9", "\xe9T\xe9", false},
      {true, "a[", "A[", true},
      {true, "a[", "A{", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stored) + " read as " + c.read + (c.caseInsensitive ? " (insensitive)" : ""));
    RecordingErrorHandler errors;
    Value h = Value::NewHash(c.caseInsensitive);
    h.put(Value(c.stored), Value("v"));
    Value got = h.get(Value(c.read));
    // This runs before the records are checked, so the single bound error expected for an absent
    // key comes from get, and keyPos must add none of its own.
    EXPECT_EQ(h.keyPos(Value(c.read)) != 0, c.found);
    if (c.found) {
      EXPECT_EQ(got, Value("v"));
      EXPECT_TRUE(errors.records().empty());
    } else {
      EXPECT_TRUE(got.isNil());
      EXPECT_EQ(errors.records(), std::vector<ErrorRecord>{BoundRecord()});
    }
  }
}

TEST(Hash, IteratesInKeyOrderNotInsertionOrder) {
  struct Case {
    bool caseInsensitive;
    std::vector<std::string> inserted;
    std::vector<std::string> order;
  };
  // '_' is 0x5F, between the upper-case letters (up to 0x5A) and the lower-case ones (from 0x61).
  // Case-insensitive order puts "_z" before "a", so letters must compare as lower case; folded to
  // upper case, "_z" would come after "C". The byte 0xFF sorts last, so bytes compare as unsigned.
  const Case cases[] = {
      {false, {"b", "a", "C", "_z", "\xff", "A"}, {"A", "C", "_z", "a", "b", "\xff"}},
      {true, {"b", "a", "C", "_z", "\xff", "B2"}, {"_z", "a", "b", "B2", "C", "\xff"}},
      {false, {"ab", "a", "abc", ""}, {"", "a", "ab", "abc"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caseInsensitive ? "case-insensitive" : "case-sensitive");
    EXPECT_EQ(KeyTexts(HashOf(c.caseInsensitive, c.inserted)), c.order);
  }
}

TEST(Hash, AssigningAnExistingKeyReplacesItsValue) {
  Value h = Value::NewHash(true);
  h.put(Value("_Name"), Value(1));
  h.put(Value("_NAME"), Value(2));
  EXPECT_EQ(h.size(), 1u);
  EXPECT_EQ(h.get(Value("_name")), Value(2));
  // The key keeps the spelling it was first stored with.
  EXPECT_EQ(KeyTexts(h), std::vector<std::string>{"_Name"});
}

TEST(Hash, KeyPositionIsOneBasedInKeyOrder) {
  Value h = HashOf(false, {"c", "a", "b"});
  struct Case {
    const char* key;
    size_t pos;
  };
  // Position 0 means absent, which is why counting starts at 1. "A" is absent because this hash
  // compares case exactly.
  const Case cases[] = {{"a", 1}, {"b", 2}, {"c", 3}, {"d", 0}, {"", 0}, {"A", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(h.keyPos(Value(c.key)), c.pos);
  }
}

TEST(Hash, NumberKeysByValueBeforeTexts) {
  RecordingErrorHandler errors;
  Value h = Value::NewHash();
  h.put(Value("1"), Value("text one"));
  h.put(Value(10), Value("ten"));
  h.put(Value(2), Value("two"));
  // 2.00 equals the key 2 by value, so this replaces "two" instead of adding a fourth key, and the
  // key still prints as "2".
  h.put(Value::Real(2.0, 2), Value("two again"));
  // Ordering by value puts 2 before 10, where text order would reverse them; the text "1" follows
  // both numbers.
  EXPECT_EQ(KeyTexts(h), (std::vector<std::string>{"2", "10", "1"}));
  EXPECT_EQ(h.get(Value(2)), Value("two again"));
  EXPECT_EQ(h.get(Value("1")), Value("text one"));
  // The number 1 does not match the text key "1", so this read raises the test's only bound error.
  EXPECT_TRUE(h.get(Value(1)).isNil());
  EXPECT_EQ(errors.records(), std::vector<ErrorRecord>{BoundRecord()});
}

TEST(Hash, SwitchingTheCaseRuleResorts) {
  // The values are b=1, A=2, a=3 and C=4, so the 3 read at the end shows that the merged key took
  // the value of "a".
  Value h = HashOf(false, {"b", "A", "a", "C"});
  h.hash()->setCaseInsensitive(true);
  EXPECT_TRUE(h.hash()->caseInsensitive());
  // "A" and "a" become one key: the spelling first in byte order, the value
  // of the other.
  EXPECT_EQ(KeyTexts(h), (std::vector<std::string>{"A", "b", "C"}));
  EXPECT_EQ(h.get(Value("a")), Value(3));
}

TEST(Hash, OperationsOnOtherKindsRaiseBoundError) {
  RecordingErrorHandler errors;
  Value array = Value::NewArray(2);
  EXPECT_TRUE(array.get(Value("k")).isNil());
  Value().put(Value("k"), Value(1));
  EXPECT_EQ(Value("text").keyPos(Value("t")), 0u);
  // Only get on the array and put on NIL raise; keyPos on a text answers 0 silently, so three
  // operations leave two records.
  EXPECT_EQ(errors.records(), std::vector<ErrorRecord>(2, BoundRecord()));
}

TEST(Hash, EraseAndFindDoNotRaise) {
  RecordingErrorHandler errors;
  Value h = HashOf(true, {"a", "b"});
  EXPECT_EQ(h.hash()->find(Value("z")), nullptr);
  h.hash()->erase(Value("z"));
  h.hash()->erase(Value("A"));
  EXPECT_EQ(KeyTexts(h), std::vector<std::string>{"b"});
  EXPECT_TRUE(errors.records().empty());
}

// The layout stamp says when the address of an entry's value may have gone
// stale: every step that can move entries takes a new one, reads and value
// changes keep it.
TEST(Hash, LayoutStampChangesWhenEntriesMayMove) {
  HashData h(true);
  h[Value("b")] = Value(1);
  struct Step {
    const char* what;
    std::function<void()> run;
    bool moves;
  };
  const HashData other;
  // The steps run in this order on the same hash, so each starts from what the previous one left:
  // "a" has to be added before it can be erased. Taking items() from a non-const hash counts as a
  // move even if nothing is changed, since the caller could change the entries through it.
  const Step steps[] = {
      {"reading a key", [&] { (void)h.find(Value("B")); }, false},
      {"changing a value", [&] { h[Value("b")] = Value(2); }, false},
      {"changing a value by position", [&] { h.valueAt(0) = Value(3); }, false},
      {"erasing an absent key", [&] { h.erase(Value("z")); }, false},
      {"adding a key", [&] { h[Value("a")]; }, true},
      {"erasing a key", [&] { h.erase(Value("a")); }, true},
      {"switching the case rule", [&] { h.setCaseInsensitive(false); }, true},
      {"taking the entries to change", [&] { (void)h.items(); }, true},
      {"assigning another hash", [&] { h = other; }, true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    const uint64_t before = h.layoutStamp();
    step.run();
    EXPECT_EQ(h.layoutStamp() != before, step.moves);
  }
  // A copy holds its entries at other addresses, so it may not share the stamp even though the
  // contents are equal.
  const HashData copy(h);
  EXPECT_NE(copy.layoutStamp(), h.layoutStamp());
}

// The C++ surface: range-for over arrays and hashes, contains and value with
// a fallback, none of which raises, whatever the kind.
TEST(Hash, RangeForContainsAndValueWithAFallbackNeverRaise) {
  RecordingErrorHandler errors;
  const Value hash = HashOf(true, {"b", "A", "c"});
  std::vector<long long> visited;
  for (const Value& v : hash) visited.push_back(v.asInt());
  EXPECT_EQ(visited, (std::vector<long long>{2, 1, 3}));  // key order, case folded
  std::vector<std::string> keys;
  for (const auto& [key, value] : hash.entries()) keys.push_back(key.text() + "=" + std::to_string(value.asInt()));
  EXPECT_EQ(keys, (std::vector<std::string>{"A=2", "b=1", "c=3"}));

  const Value array = Value::NewArray({Value("x"), Value(), Value("z")});
  std::vector<std::string> elements;
  for (const Value& v : array) elements.push_back(v.str());
  EXPECT_EQ(elements, (std::vector<std::string>{"x", "NIL", "z"}));

  struct Case {
    const char* name;
    Value value;
    size_t visits;
  };
  const Case others[] = {{"text", Value("abc"), 0},
                         {"number", Value(5), 0},
                         {"nil", Value(), 0},
                         {"empty array", Value::NewArray(), 0},
                         {"empty hash", Value::NewHash(), 0}};
  for (const Case& c : others) {
    SCOPED_TRACE(c.name);
    size_t visits = 0;
    // Kinds without elements give an empty range, so the body does not run; the text "abc" is not
    // walked by character.
    for ([[maybe_unused]] const Value& v : c.value) ++visits;
    EXPECT_EQ(visits, c.visits);
    // contains asks for a key, so the text "abc" answers false although the letter occurs in it.
    EXPECT_FALSE(c.value.contains(Value("a")));
    EXPECT_EQ(c.value.value(Value("a"), Value("fallback")).text(), "fallback");
    EXPECT_TRUE(c.value.entries().empty());
  }

  EXPECT_TRUE(hash.contains(Value("a")));  // the hash's own case rule
  EXPECT_FALSE(hash.contains(Value("d")));
  EXPECT_EQ(hash.value(Value("C"), Value(0)).asInt(), 3);
  EXPECT_EQ(hash.value(Value("d"), Value(-1)).asInt(), -1);
  EXPECT_TRUE(errors.records().empty());
}

}  // namespace
}  // namespace quellar

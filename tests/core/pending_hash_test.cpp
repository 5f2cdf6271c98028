// Pending hashes: a hash marked to receive the entries of a fill has them
// before any member shows it, whichever member comes first, and forgets the
// fill when it is assigned whole or goes away.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "quellar/core/value.h"

namespace quellar {
namespace {

// Writes "a" = 1 and "b" = 2 into each hash it fills, and counts what it
// was told.
class TwoEntries final : public PendingFill {
 public:
  void fill(HashData& hash) override {
    ++fills;
    // The mark has to be gone before fill is called: operator[] fills a waiting hash, so the two
    // writes below would otherwise start this same fill again from inside itself.
    EXPECT_EQ(hash.pendingFill(), nullptr) << "the hash no longer waits while it is filled";
    hash[Value("a")] = Value(1);
    hash[Value("b")] = Value(2);
  }
  void forget(HashData&) override { ++forgets; }

  int fills = 0;
  int forgets = 0;
};

// The hash as a caller sees it: its keys and values in order.
std::string Entries(const HashData& hash) {
  std::string text;
  // Reading items() settles a waiting hash too, so this helper is itself a look. A test that asks
  // whether something else did the filling has to check that before it calls Entries.
  for (const auto& [key, value] : hash.items()) text += key.text() + "=" + value.number().plain() + " ";
  return text;
}

TEST(PendingHash, EveryMemberSeesTheEntriesOfTheFill) {
  struct Case {
    const char* what;
    std::function<void(const Value&)> look;
    std::string seen;  // what the hash shows after the look
  };
  // "c" is put in first, yet the texts run a, b, c, because the entries stand in key order. keyPos
  // counts from 1 and valueAt from 0. The changing members show that the fill comes first: with
  // the fill after the write, "a" would end as 1 instead of 9, and an erased "a" would come back.
  const Case cases[] = {
      {"size", [](const Value& h) { EXPECT_EQ(h.hash()->size(), 3u); }, "a=1 b=2 c=3 "},
      {"keyPos", [](const Value& h) { EXPECT_EQ(h.hash()->keyPos(Value("b")), 2u); }, "a=1 b=2 c=3 "},
      {"find", [](const Value& h) { EXPECT_EQ(h.hash()->find(Value("a"))->asInt(), 1); }, "a=1 b=2 c=3 "},
      {"const find", [](const Value& h) { EXPECT_NE(std::as_const(*h.hash()).find(Value("b")), nullptr); },
       "a=1 b=2 c=3 "},
      {"operator[] of a new key", [](const Value& h) { (*h.hash())[Value("d")] = Value(4); }, "a=1 b=2 c=3 d=4 "},
      {"operator[] of an entry the fill writes", [](const Value& h) { (*h.hash())[Value("a")] = Value(9); },
       "a=9 b=2 c=3 "},
      {"erase", [](const Value& h) { h.hash()->erase(Value("a")); }, "b=2 c=3 "},
      {"items to change", [](const Value& h) { h.hash()->items().back().second = Value(7); }, "a=1 b=2 c=7 "},
      {"valueAt", [](const Value& h) { h.hash()->valueAt(0) = Value(5); }, "a=5 b=2 c=3 "},
      {"layoutStamp", [](const Value& h) { (void)h.hash()->layoutStamp(); }, "a=1 b=2 c=3 "},
      {"switching the case rule", [](const Value& h) { h.hash()->setCaseInsensitive(true); }, "a=1 b=2 c=3 "},
      {"Value::get", [](const Value& h) { EXPECT_EQ(h.get(Value("b")).asInt(), 2); }, "a=1 b=2 c=3 "},
      {"Value::size", [](const Value& h) { EXPECT_EQ(h.size(), 3u); }, "a=1 b=2 c=3 "},
      {"Value::empty", [](const Value& h) { EXPECT_FALSE(h.empty()); }, "a=1 b=2 c=3 "},
      {"a copy", [](const Value& h) { EXPECT_EQ(Entries(*h.copy().hash()), "a=1 b=2 c=3 "); }, "a=1 b=2 c=3 "},
      {"assigned to another hash",
       [](const Value& h) {
         HashData other;
         // Copying out of a waiting hash fills the source first, so the copy receives finished
         // entries and the mark does not travel with it.
         other = *h.hash();
         EXPECT_EQ(Entries(other), "a=1 b=2 c=3 ");
       },
       "a=1 b=2 c=3 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Declared before the hash so that it outlives it: a hash still waiting at its end calls
    // forget on the fill.
    TwoEntries fill;
    Value h = Value::NewHash();
    h.put(Value("c"), Value(3));
    h.put(Value("a"), Value(0));  // the fill overwrites it
    h.hash()->setPending(fill);
    EXPECT_EQ(h.hash()->pendingFill(), &fill);
    c.look(h);
    // Count and mark are checked before Entries runs, since Entries would fill a hash that the
    // look had left waiting and so hide the failure.
    EXPECT_EQ(fill.fills, 1);
    EXPECT_EQ(h.hash()->pendingFill(), nullptr);
    EXPECT_EQ(Entries(*h.hash()), c.seen);
    EXPECT_EQ(fill.fills, 1) << "filled once";
  }
}

TEST(PendingHash, TheCaseRuleIsReadWithoutFilling) {
  TwoEntries fill;
  HashData h(true);
  h.setPending(fill);
  EXPECT_TRUE(h.caseInsensitive());
  EXPECT_EQ(fill.fills, 0);
  // settle fills on request; the second call finds no mark and does nothing.
  h.settle();
  EXPECT_EQ(fill.fills, 1);
  h.settle();
  EXPECT_EQ(fill.fills, 1);
}

TEST(PendingHash, AHashAssignedWholeOrDestroyedForgetsItsFill) {
  TwoEntries fill;
  {
    HashData h;
    h.setPending(fill);
  }
  EXPECT_EQ(fill.forgets, 1);
  EXPECT_EQ(fill.fills, 0);

  HashData target;
  target.setPending(fill);
  HashData source;
  source[Value("z")] = Value(1);
  // Assignment replaces every entry, so the old fill is told to forget instead of being run. The
  // counter goes from 1 to 2 because the same object served the destroyed hash above.
  target = source;
  EXPECT_EQ(fill.forgets, 2);
  EXPECT_EQ(fill.fills, 0) << "nothing of the fill would remain";
  EXPECT_EQ(Entries(target), "z=1 ");
  EXPECT_EQ(target.pendingFill(), nullptr);
}

TEST(PendingHash, MarkingForAnotherFillWritesTheFirstOne) {
  TwoEntries first, second;
  HashData h;
  h.setPending(first);
  h.setPending(first);
  EXPECT_EQ(first.fills, 0) << "the same fill again changes nothing";
  // The hash holds one mark at a time, so the first fill has to be written out before the second
  // takes its place.
  h.setPending(second);
  EXPECT_EQ(first.fills, 1);
  EXPECT_EQ(second.fills, 0);
  EXPECT_EQ(h.pendingFill(), &second);
  // The second fill writes "a" and "b" again before the erase takes effect, which leaves only "b".
  h.erase(Value("a"));
  EXPECT_EQ(second.fills, 1);
  EXPECT_EQ(Entries(h), "b=2 ");
}

}  // namespace
}  // namespace quellar

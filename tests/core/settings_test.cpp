// The library settings: start values, the rule that only one logical argument
// stores a new value, and the name normalizer under both case settings.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "quellar/core/settings.h"
#include "settings_guard.h"

namespace quellar {
namespace {

using coretest::SettingsGuard;

// No guard sets these values up, so the test holds only while every test that ran earlier in the
// process has put the settings back.
TEST(Settings, StartValues) {
  EXPECT_FALSE(Q_SETCASESENSITIVE());
  EXPECT_TRUE(Q_SETPADRIGHT());
  EXPECT_TRUE(Q_LOGICALVALUE());
}

TEST(Settings, OnlyOneLogicalArgumentStores) {
  struct Setting {
    const char* name;
    // Returns the value in force before the call, whether or not the call stores a new one.
    std::function<bool(const Args&)> fn;
  };
  const Setting settings[] = {
      {"Q_SETCASESENSITIVE", [](const Args& a) { return Q_SETCASESENSITIVE(a); }},
      {"Q_SETPADRIGHT", [](const Args& a) { return Q_SETPADRIGHT(a); }},
      {"Q_LOGICALVALUE", [](const Args& a) { return Q_LOGICALVALUE(a); }},
  };
  struct Case {
    const char* what;
    Args args;
    bool stores;
  };
  const Case cases[] = {
      {"no argument", {}, false},
      {"NIL", {Value()}, false},
      {"a text", {Value(".T.")}, false},
      {"a number", {Value(1)}, false},
      {"two logicals", {Value(true), Value(true)}, false},
      {"one logical", {Value(true)}, true},
  };
  for (const Setting& s : settings) {
    for (bool start : {false, true}) {
      for (const Case& c : cases) {
        SCOPED_TRACE(std::string(s.name) + ", " + c.what + (start ? ", from true" : ", from false"));
        // Made anew for each combination, so what one case stores is undone before the next
        // begins.
        SettingsGuard guard;
        s.fn({Value(start)});
        // Ask for the opposite of the value in force, so a store shows.
        Args args = c.args;
        // From true, the table's own true would leave the setting as it was and a store could not
        // be told from a refusal. With start true the argument becomes false: the call returns
        // true and the next read gives false.
        if (c.stores) args[0] = Value(!start);
        // Only the case of two logicals has this size. Both are turned to the opposite, so storing
        // either one would show.
        if (args.size() == 2) args = {Value(!start), Value(!start)};
        EXPECT_EQ(s.fn(args), start);
        EXPECT_EQ(s.fn({}), c.stores ? !start : start);
      }
    }
  }
}

TEST(Settings, SetterReturnsThePreviousValue) {
  // The guard restores the setting at the end but does not set it now; the first expectation
  // relies on the start value true.
  SettingsGuard guard;
  EXPECT_TRUE(Q_SETPADRIGHT());
  EXPECT_TRUE(Q_SETPADRIGHT(Value("text")));
  EXPECT_TRUE(Q_SETPADRIGHT(Value(false)));
  EXPECT_FALSE(Q_SETPADRIGHT(Value(false)));
  EXPECT_FALSE(Q_SETPADRIGHT(Value(true)));
  EXPECT_TRUE(Q_SETPADRIGHT());
}

TEST(Settings, LowerCaseNormalizesNames) {
  struct Case {
    std::string name;
    std::string insensitive, sensitive;
  };
  // Trimming happens under both settings, folding only under the insensitive one. The last name is
  // written in pieces because a hex escape takes in every hex digit after it, and the C of COLE is
  // one. Its first byte, 0xC9, stays unchanged.
  const Case cases[] = {
      {"  MyTable  ", "mytable", "MyTable"},
      {"Clientes", "clientes", "Clientes"},
      {"", "", ""},
      {"   ", "", ""},
      {"My Table", "my table", "My Table"},
      // Only blanks are trimmed and only A to Z fold.
      {"\tName", "\tname", "\tName"},
      {"\xc9"
       "COLE_1",
       "\xc9"
       "cole_1",
       "\xc9"
       "COLE_1"},
  };
  SettingsGuard guard;
  for (const Case& c : cases) {
    SCOPED_TRACE("[" + c.name + "]");
    // The normalizer reads the setting at each call, so the same name gives both results in turn.
    Q_SETCASESENSITIVE(Value(false));
    EXPECT_EQ(Q_LOWERCASE(c.name), c.insensitive);
    Q_SETCASESENSITIVE(Value(true));
    EXPECT_EQ(Q_LOWERCASE(c.name), c.sensitive);
  }
}

}  // namespace
}  // namespace quellar

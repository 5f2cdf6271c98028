// The separator functions under the locales scripts/install-deps.sh installs,
// named by the environment as a user's login names them.
#include "quellar/export/locale_functions.h"

#include <gtest/gtest.h>
#include <locale.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/locale_environment.h"

namespace quellar {
namespace {

using ::quellar::test::LocaleEnvironment;
using ::quellar::test::LocaleInstalled;

TEST(LocaleFunctions, SeparatorsOfTheUsersLocale) {
  struct Case {
    const char* variable;
    const char* locale;
    const char* decimal;
    const char* thousands;
  };
  const Case cases[] = {
      {"LANG", "de_DE.UTF-8", ",", "."},
      {"LANG", "en_US.UTF-8", ".", ","},
      {"LANG", "es_ES.UTF-8", ",", "."},
      // A narrow no-break space: three bytes, as many as the separators may have.
      {"LANG", "fr_FR.UTF-8", ",", "\u202f"},
      {"LANG", "it_IT.UTF-8", ",", "."},
      {"LANG", "pt_BR.UTF-8", ",", "."},
      {"LC_NUMERIC", "de_DE.UTF-8", ",", "."},
      {"LC_ALL", "en_US.UTF-8", ".", ","},
      // No thousands separator in C: the English one stands in.
      {"LC_ALL", "C", ".", ","},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.variable) + "=" + c.locale);
    ASSERT_TRUE(LocaleInstalled(c.locale)) << c.locale << " is not installed: run scripts/install-deps.sh";
    LocaleEnvironment environment;
    environment.Set(c.variable, c.locale);
    EXPECT_EQ(GETDECIMALSEP(), Value(c.decimal));
    EXPECT_EQ(GETTHOUSANDSEP(), Value(c.thousands));
  }
}

TEST(LocaleFunctions, TheProcesssOwnNumberFormattingStaysAsItIs) {
  LocaleEnvironment environment;
  environment.Set("LC_ALL", "de_DE.UTF-8");
  ASSERT_EQ(GETDECIMALSEP(), Value(","));
  EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
  char text[16];
  std::snprintf(text, sizeof text, "%.2f", 1234.5);
  EXPECT_STREQ(text, "1234.50");
}

}  // namespace
}  // namespace quellar

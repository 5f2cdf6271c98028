// The user's separators and language from the environment's locale, under
// locales that are really installed (scripts/install-deps.sh makes them).
#include "quellar/platform/locale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "tests/support/locale_environment.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"

namespace quellar::platform {
namespace {

using ::quellar::test::LocaleEnvironment;
using ::quellar::test::LocaleInstalled;

TEST(Locale, SeparatorsAndLanguageComeFromTheEnvironment) {
  // Without its locale a German or French case would get other separators and fail with a
  // misleading difference, so a missing one stops the test here by name.
  for (const char* name : {"de_DE.UTF-8", "en_US.UTF-8", "fr_FR.UTF-8"}) {
    ASSERT_TRUE(LocaleInstalled(name)) << name << " is not installed: run scripts/install-deps.sh";
  }
  struct Case {
    const char* name;
    // LC_ALL wins over the variable of a category, and that one wins over LANG.
    std::string lc_all, lc_numeric, lc_messages, lang;
    NumberSeparators separators;
    // The locale's name without codeset and modifier: "de_DE.UTF-8@euro" gives "de_DE".
    std::string language;
  };
  // The decimal separator comes first, then the one for thousands: 1234.5 reads "1.234,5" in
  // German and "1,234.5" in English.
  const NumberSeparators german{",", "."};
  const NumberSeparators english{".", ","};
  const Case cases[] = {
      {"German", "", "", "", "de_DE.UTF-8", german, "de_DE"},
      {"English (United States)", "", "", "", "en_US.UTF-8", english, "en_US"},
      {"French: a separator of three bytes", "", "", "", "fr_FR.UTF-8", {",", "\u202f"}, "fr_FR"},
      {"LC_ALL before the others", "de_DE.UTF-8", "en_US.UTF-8", "en_US.UTF-8", "en_US.UTF-8", german, "de_DE"},
      {"LC_NUMERIC before LANG, for numbers only", "", "de_DE.UTF-8", "", "en_US.UTF-8", german, "en_US"},
      {"LC_MESSAGES before LANG, for the language only", "", "", "de_DE.UTF-8@euro", "en_US.UTF-8", english, "de_DE"},
      // C gives no thousands separator; the English one stands in.
      {"nothing set", "", "", "", "", english, "C"},
      {"C", "C", "", "", "", english, "C"},
      {"POSIX", "", "", "", "POSIX", english, "POSIX"},
      {"C.UTF-8", "", "", "", "C.UTF-8", english, "C"},
      {"not installed", "", "", "", "xx_YY.UTF-8", english, "xx_YY"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LocaleEnvironment environment;
    environment.Set("LC_ALL", c.lc_all);
    environment.Set("LC_NUMERIC", c.lc_numeric);
    environment.Set("LC_MESSAGES", c.lc_messages);
    environment.Set("LANG", c.lang);
    EXPECT_EQ(UserNumberSeparators(), c.separators);
    EXPECT_EQ(UserLanguageTag(), c.language);
  }
}

TEST(Locale, ACommaDecimalWithoutThousandsSeparatorGetsAPoint) {
  // A locale of the test's own, compiled where LOCPATH finds it: comma for
  // the decimal, no thousands separator. localedef warns about the
  // categories the source leaves out and writes the locale all the same.
  const test::TempDir dir;
  {
    // The inner block closes the stream, so the whole source is written out before localedef reads
    // it.
    std::ofstream source(dir / "comma_only");
    source << "LC_NUMERIC\ndecimal_point \",\"\nthousands_sep \"\"\ngrouping -1\nEND LC_NUMERIC\n";
  }
  // The command's own result is not looked at; whether the compiled LC_NUMERIC exists decides. The
  // slash in the output path makes localedef write to that place instead of adding to the system's
  // locale archive.
  test::RunCommand("localedef -c -i " + test::ShellQuote((dir / "comma_only").string()) + " -f UTF-8 " +
                   test::ShellQuote((dir / "xx_XX.UTF-8").string()) + " >/dev/null 2>&1");
  ASSERT_TRUE(std::filesystem::exists(dir / "xx_XX.UTF-8" / "LC_NUMERIC"));

  LocaleEnvironment environment;
  environment.Set("LOCPATH", dir.path().string());
  environment.Set("LANG", "xx_XX.UTF-8");
  // With the English comma for thousands, both separators would be the same and 1234.5 would read
  // "1,234,5"; hence the point.
  EXPECT_EQ(UserNumberSeparators(), (NumberSeparators{",", "."}));
}

TEST(Locale, ReadingLeavesTheProcessNumberFormattingAlone) {
  LocaleEnvironment environment;
  environment.Set("LC_ALL", "de_DE.UTF-8");
  // Makes sure the German locale was really read; otherwise the checks below would pass without
  // showing anything.
  ASSERT_EQ(UserNumberSeparators().decimal, ",");
  EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
  char text[16];
  std::snprintf(text, sizeof text, "%.2f", 1234.5);
  EXPECT_STREQ(text, "1234.50");
  // Under a German LC_NUMERIC, strtod() would stop at the point and return 0, and the text above
  // would be "1234,50".
  EXPECT_EQ(std::strtod("0.25", nullptr), 0.25);
}

}  // namespace
}  // namespace quellar::platform

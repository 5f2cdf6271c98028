// The application's language: its identifier from the user's locale, the
// words of each language, and the user's own forms of formulas and number
// formats.
#include "quellar/platform/automation/language.h"

#include <gtest/gtest.h>

#include "quellar/core/text.h"
#include "tests/automation/excel_calls.h"

namespace quellar::platform::automation {
namespace {

using test::Call;

TEST(Language, IdentifiersOfLocaleNames) {
  const std::pair<const char*, int> cases[] = {
      {"en_US", 1033},
      {"de_DE", 1031},
      {"es_ES", 3082},
      {"fr_FR", 1036},
      {"it_IT", 1040},
      {"pt_BR", 1046},
      {"pt_PT", 2070},
      {"en_GB", 2057},
      {"en_AU", 3081},
      {"de_AT", 3079},
      {"de_CH", 2055},
      {"fr_CA", 3084},
      {"es_MX", 2058},
      {"es_AR", 11274},
      {"it_CH", 2064},
      {"ja_JP", 1041},
      // A territory not listed: the language's first; no known language: 1033.
      {"de_BE", 1031},
      {"de", 1031},
      {"pt", 1046},
      {"C", 1033},
      {"POSIX", 1033},
      {"xx_YY", 1033},
      {"", 1033},
  };
  for (const auto& [tag, id] : cases) {
    EXPECT_EQ(LanguageIdOfTag(tag), id) << tag;
  }
}

// The words hang on the whole identifier, not only on the primary language in its low ten bits:
// 2057 and 3081 both have 9 there, yet the first gives the English words and the second none.
TEST(Language, WordsOfEachLanguage) {
  const LanguageWords english{"SUM", "TRUE", "FALSE"};
  const LanguageWords spanish{"SUMA", "VERDADERO", "FALSO"};
  const LanguageWords italian{"SOMMA", "VERO", "FALSO"};
  const LanguageWords german{"SUMME", "WAHR", "FALSCH"};
  const LanguageWords french{"SOMME", "VRAI", "FAUX"};
  const LanguageWords portuguese{"SOMA", "VERDADEIRO", "FALSO"};
  const std::pair<int, std::optional<LanguageWords>> cases[] = {
      {1033, english},   {2057, english},    {12297, english},   {3082, spanish},      {1034, spanish},
      {58378, spanish},  {8202, spanish},    {1040, italian},    {2064, italian},      {1031, german},
      {3079, german},    {2055, german},     {1036, french},     {3084, french},       {58380, french},
      {7180, french},    {2070, portuguese}, {1046, portuguese}, {3081, std::nullopt}, {1041, std::nullopt},
      {0, std::nullopt},
  };
  for (const auto& [id, words] : cases) {
    EXPECT_EQ(WordsOfLanguage(id), words) << id;
  }
}

TEST(Language, TheApplicationsLanguageIsTheUsersWhenItStarts) {
  struct Case {
    const char* all;
    const char* messages;
    const char* lang;
    int id;
  };
  // LC_ALL goes before LC_MESSAGES, and that before LANG; the encoding and the "@euro" modifier
  // play no part, and with nothing set the identifier is 1033.
  const Case cases[] = {
      {"de_DE.UTF-8", "", "", 1031},
      {"", "", "fr_FR.UTF-8", 1036},
      {"", "it_IT.UTF-8", "fr_FR.UTF-8", 1040},
      {"es_ES.UTF-8", "it_IT.UTF-8", "fr_FR.UTF-8", 3082},
      {"pt_BR.UTF-8", "", "", 1046},
      {"de_AT.UTF-8@euro", "", "", 3079},
      {"", "", "", 1033},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.all) + "/" + c.messages + "/" + c.lang);
    Value app;
    {
      // The scope ends before any identifier is asked for, so the answers below must come from
      // what was settled while the locale was in force, not from the environment at the time of
      // the call.
      const test::LocaleScope locale(c.all, c.messages, c.lang);
      app = Call(test::StartExcel().app, "LanguageSettings");
    }
    // The five kinds give the same identifier; 6 is refused as an invalid argument.
    for (int kind = 1; kind <= 5; ++kind) EXPECT_EQ(Call(app, "LanguageID", {kind}), Value(c.id));
  }
}

// The *Local members take and give the user's forms; the plain members show
// what the file keeps.
TEST(Language, LocalFormsOfFormulasAndNumberFormats) {
  struct Case {
    const char* local;
    const char* english;
  };
  // The function word, the list separator and the decimal comma are translated, but not what
  // stands in quotes. A longer name that merely begins with the word, SUMMEN, stays as it is.
  const Case formulas[] = {
      {"=SUMME(A2:A4)", "=SUM(A2:A4)"},
      {"=summe(A1;B1)*1,5", "=SUM(A1,B1)*1.5"},
      {"=\"a;b,c\"&SUMME(A1)", "=\"a;b,c\"&SUM(A1)"},
      {"=SUMMEN(A1)+ABS(A1)", "=SUMMEN(A1)+ABS(A1)"},
  };
  // Point and comma change places only as number separators: the points of a date format, quoted
  // text and a character after a backslash are kept.
  const Case formats[] = {
      {"#.##0,00", "#,##0.00"},     {"0,0", "0.0"},     {"dd.mm.yyyy", "dd.mm.yyyy"}, {"0,00 \"m.,\"", "0.00 \"m.,\""},
      {"[Red]#.##0", "[Red]#,##0"}, {"0\\,0", "0\\,0"},
  };
  // Has to stand before StartExcel, because the application takes its language when it starts.
  const test::LocaleScope locale("de_DE.UTF-8");
  const test::Excel excel = test::StartExcel();
  const Value cell = test::Cell(excel.sheet, 1, 1);
  for (const Case& c : formulas) {
    SCOPED_TRACE(c.local);
    test::Put(cell, "FormulaLocal", c.local);
    EXPECT_EQ(Call(cell, "Formula"), Value(c.english));
    // Now the other way round: the English form goes in and the local one is read.
    test::Put(cell, "Formula", c.english);
    // The local form is made anew from the English one, so a word typed in lower case comes back
    // in capitals: "=summe(A1;B1)*1,5" reads "=SUMME(A1;B1)*1,5".
    EXPECT_EQ(Call(cell, "FormulaLocal"), Value(Replace(c.local, "summe", "SUMME")));
  }
  for (const Case& c : formats) {
    SCOPED_TRACE(c.local);
    test::Put(cell, "NumberFormatLocal", c.local);
    EXPECT_EQ(Call(cell, "NumberFormat"), Value(c.english));
    EXPECT_EQ(Call(cell, "NumberFormatLocal"), Value(c.local));
  }
}

}  // namespace
}  // namespace quellar::platform::automation

// The user-interface language of the spreadsheet application as a Windows
// language identifier, and the words that an application of each language
// expects for the sum function and the two logical values.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quellar::platform::automation {

struct LanguageWords {
  std::string sum;  ///< the sum function's name, without its parenthesis: "SUMME"
  std::string trueWord;
  std::string falseWord;
  friend bool operator==(const LanguageWords&, const LanguageWords&) = default;
};

/// The words of the first language row whose identifiers hold `languageId`:
/// English ("SUM", "TRUE", "FALSE"; 1033, 2057 and eleven more), Spanish,
/// Italian, German, French, Portuguese. Nothing for an identifier in none of
/// the rows: English (Australia), 3081, is one of those.
std::optional<LanguageWords> WordsOfLanguage(int languageId);

/// The Windows language identifier of a locale's language and territory:
/// "de_DE" 1031, "de_AT" 3079, "pt_BR" 1046. A known language with a
/// territory not listed gives that language's main identifier ("de_BE"
/// 1031); "C", "POSIX" and unknown languages give 1033.
int LanguageIdOfTag(std::string_view tag);

/// The application's user-interface language: the identifier of the user's
/// message locale (platform::UserLanguageTag).
int UserLanguageId();

}  // namespace quellar::platform::automation

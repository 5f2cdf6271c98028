#include "quellar/platform/automation/detail/conventions.h"

namespace quellar::platform::automation::detail {
namespace {

constexpr int kEnglishUnitedStates = 1033;

}  // namespace

const Conventions& EnglishConventions() {
  // English (United States) is a row of the language table, so its words are always found.
  static const Conventions english{
      {".", ","}, *WordsOfLanguage(kEnglishUnitedStates)};  // NOLINT(bugprone-unchecked-optional-access)
  return english;
}

Conventions UserConventions(int languageId) {
  return {UserNumberSeparators(), WordsOfLanguage(languageId).value_or(EnglishConventions().words)};
}

}  // namespace quellar::platform::automation::detail

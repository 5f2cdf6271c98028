/*
 * Pairs number separators with a language's words: a fixed English set, and the user's separators,
 * with the English words standing in when a language has none.
 */
#include "platform/automation/detail/conventions.h"

namespace quellar::platform::automation::detail {
namespace {

constexpr int kEnglishUnitedStates = 1033;

}  // namespace

const Conventions& EnglishConventions() {
  static const Conventions english{{".", ","}, *WordsOfLanguage(kEnglishUnitedStates)};
  return english;
}

Conventions UserConventions(int languageId) {
  return {UserNumberSeparators(), WordsOfLanguage(languageId).value_or(EnglishConventions().words)};
}

}  // namespace quellar::platform::automation::detail

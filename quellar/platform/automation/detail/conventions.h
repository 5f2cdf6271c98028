// What typing and the user's own forms depend on: the user's number
// separators and the application's language words, both fixed when the
// application starts.
#pragma once

#include "quellar/platform/automation/language.h"
#include "quellar/platform/locale.h"

namespace quellar::platform::automation::detail {

struct Conventions {
  NumberSeparators separators;
  LanguageWords words;
};

/// "." and ",", and the English words: the application's own forms.
const Conventions& EnglishConventions();

/// The user's separators (platform::UserNumberSeparators) and the words of
/// the language, English for a language without words of its own.
Conventions UserConventions(int languageId);

}  // namespace quellar::platform::automation::detail

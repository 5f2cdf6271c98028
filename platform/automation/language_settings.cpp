/*
 * Answers LanguageID with the application's one language identifier, whichever kind from 1 to 5 is
 * asked for; a kind outside that range is refused as kInvalidArg.
 */
#include "platform/automation/language_settings.h"

#include "platform/automation/detail/arguments.h"

namespace quellar::platform::automation {
namespace {

constexpr int64_t kFirstKind = 1;  // install language
constexpr int64_t kLastKind = 5;   // previous user-interface language

}  // namespace

Dispatch LanguageSettings::BuildTable() {
  Dispatch d;
  detail::Members<LanguageSettings>(d).method("LanguageID", [](LanguageSettings& s, Args& args) {
    const detail::Arguments arguments(args, 1);
    const int64_t kind = detail::AsWhole(arguments.required(0));
    if (kind < kFirstKind || kind > kLastKind) detail::Refuse(Result::kInvalidArg);
    return Value(s.app_->languageId);
  });
  return d;
}

const Dispatch& LanguageSettings::dispatchTable() const {
  // Built on the first call and shared by all LanguageSettings objects, which is why the handler
  // receives its object as a parameter.
  static const Dispatch table = BuildTable();
  return table;
}

}  // namespace quellar::platform::automation

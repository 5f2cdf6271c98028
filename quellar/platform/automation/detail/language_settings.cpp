/*
 * LanguageID answers with the one identifier held in the application state, once the kind asked
 * for has passed a range check.
 */
#include "quellar/platform/automation/detail/language_settings.h"

#include "quellar/platform/automation/detail/arguments.h"

namespace quellar::platform::automation::detail {
namespace {

constexpr int64_t kFirstKind = 1;  // install language
constexpr int64_t kLastKind = 5;   // previous user-interface language

}  // namespace

void LanguageSettings::FillTable(DispatchBuilder<LanguageSettings>& b) {
  b.method("LanguageID", [](LanguageSettings& s, Args& args) {
    const Arguments arguments(args, 1);
    const int64_t kind = AsWhole(arguments.required(0));
    // The kind decides only whether the call is refused: 1 and 5 give the same identifier, 0 and 6
    // give kInvalidArg.
    if (kind < kFirstKind || kind > kLastKind) Refuse(Result::kInvalidArg);
    return Value(s.app_->languageId);
  });
}

const Dispatch& LanguageSettings::dispatchTable() const { return MemberTable<LanguageSettings>(FillTable); }

}  // namespace quellar::platform::automation::detail

// The application's LanguageSettings object: LanguageID(kind).
#pragma once

#include <memory>
#include <string_view>

#include "quellar/platform/automation/detail/automation_object.h"

namespace quellar::platform::automation::detail {

/// LanguageID(kind): the application's language identifier for each kind
/// from 1 (install) and 2 (user interface) to 5 (previous user interface);
/// here all are the user's language (UserLanguageId when the application
/// started). Another kind is kInvalidArg.
class LanguageSettings final : public AutomationObject {
 public:
  explicit LanguageSettings(std::shared_ptr<ApplicationState> app) : AutomationObject(std::move(app)) {}
  std::string_view className() const override { return "LanguageSettings"; }

 protected:
  const Dispatch& dispatchTable() const override;

 private:
  static void FillTable(DispatchBuilder<LanguageSettings>& b);
};

}  // namespace quellar::platform::automation::detail

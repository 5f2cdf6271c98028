// The spreadsheet application object, "Excel.Application": the settings the
// export changes, its workbooks, the active sheet and selection, its window
// handle and language, and Quit. Reached by name through send().
#pragma once

#include <memory>
#include <string_view>

#include "quellar/platform/automation/detail/automation_object.h"

namespace quellar::platform::automation::detail {

/// Members: DisplayAlerts, ScreenUpdating (logicals, true at start; there is
/// no screen or prompt here, so they are only kept), Workbooks, ActiveSheet
/// (the sheet of the workbook added last and still open), hWnd (a window
/// handle number, for the clipboard's owner), LanguageSettings, Selection
/// (the active sheet's selected range), Quit().
///
/// After Quit() every object of the instance refuses each call with
/// kServerUnavailable, and its open workbooks are gone, unsaved.
class Application final : public AutomationObject {
 public:
  /// A new instance. Its language and number separators are the user's
  /// (UserLanguageId, platform::UserNumberSeparators) when it starts.
  static Value New();

  explicit Application(std::shared_ptr<ApplicationState> state);
  std::string_view className() const override { return "Application"; }

 protected:
  const Dispatch& dispatchTable() const override;

 private:
  static void FillTable(DispatchBuilder<Application>& b);
  Value activeSheet() const;
  Value selection() const;
  void quit();
};

}  // namespace quellar::platform::automation::detail

/*
 * Implements the application object as a thin wrapper over a shared ApplicationState. Sheets,
 * ranges and collections are built afresh on each request and share that state, so a change made
 * through one is seen by the others. Quitting marks the state, which the reachability check of
 * every call reads.
 */
#include "quellar/platform/automation/detail/application.h"

#include "quellar/platform/automation/automation.h"
#include "quellar/platform/automation/detail/arguments.h"
#include "quellar/platform/automation/detail/language_settings.h"
#include "quellar/platform/automation/detail/range.h"
#include "quellar/platform/automation/detail/workbooks.h"
#include "quellar/platform/automation/detail/worksheet.h"

namespace quellar::platform::automation::detail {
namespace {

// Window handles as a desktop hands them out: distinct, never 0.
int64_t NextWindow() {
  // Steps before returning, so the first handle is 0x00010020 and the next 0x00010030.
  static int64_t last = 0x00010010;
  return last += 0x10;
}

}  // namespace

Value Application::New() {
  auto state = std::make_shared<ApplicationState>();
  state->window = NextWindow();
  state->languageId = UserLanguageId();
  // Needs languageId set first, since the words are looked up by it.
  state->conventions = UserConventions(state->languageId);
  return Value(std::make_shared<Application>(std::move(state)));
}

Application::Application(std::shared_ptr<ApplicationState> state) : AutomationObject(std::move(state)) {}

Value Application::activeSheet() const {
  // Declining here also protects back(), which is undefined on an empty list.
  if (app_->workbooks.empty()) Decline("ActiveSheet: no workbook is open");
  return Value(std::make_shared<Worksheet>(app_, app_->workbooks.back()));
}

Value Application::selection() const {
  if (app_->workbooks.empty()) Decline("Selection: no workbook is open");
  const auto& book = app_->workbooks.back();
  return Value(std::make_shared<Range>(app_, book, book->sheet.selection));
}

void Application::quit() {
  // Sheets and ranges still held by a caller share these workbook states, so each is marked closed
  // before the list lets go of it.
  for (const auto& book : app_->workbooks) book->open = false;
  app_->workbooks.clear();
  app_->running = false;
  RevokeActiveObject(*this);
}

// Entries given one function are read-only: assigning to them ends in unknownMessage as
// kMemberNotFound.
void Application::FillTable(DispatchBuilder<Application>& b) {
  b.property(
       "DisplayAlerts", [](Application& a) { return Value(a.app_->displayAlerts); },
       [](Application& a, const Value& v) { a.app_->displayAlerts = AsLogical(v); })
      .property(
          "ScreenUpdating", [](Application& a) { return Value(a.app_->screenUpdating); },
          [](Application& a, const Value& v) { a.app_->screenUpdating = AsLogical(v); })
      .property("Workbooks", [](Application& a) { return Value(std::make_shared<Workbooks>(a.app_)); })
      .property("ActiveSheet", [](Application& a) { return a.activeSheet(); })
      .property("hWnd", [](Application& a) { return Value(static_cast<long long>(a.app_->window)); })
      .property("LanguageSettings", [](Application& a) { return Value(std::make_shared<LanguageSettings>(a.app_)); })
      .property("Selection", [](Application& a) { return a.selection(); })
      .method("Quit", [](Application& a, Args& args) {
        // Built just for its count check: Quit refuses a given argument, while trailing NILs pass.
        Arguments(args, 0);
        a.quit();
        return Value();
      });
}

const Dispatch& Application::dispatchTable() const { return MemberTable<Application>(FillTable); }

}  // namespace quellar::platform::automation::detail

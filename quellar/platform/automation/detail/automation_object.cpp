/*
 * Wraps each call by name so that refusals end here as a reported result instead of reaching the
 * caller as exceptions. Reachability is tested first, then the last result is cleared and the body
 * run.
 */
#include "quellar/platform/automation/detail/automation_object.h"

#include "quellar/workbook/write_error.h"

namespace quellar::platform::automation::detail {

void AutomationObject::checkReachable() const {
  // Tested before the workbook, because quitting closes the workbooks too and the caller should
  // get kServerUnavailable.
  if (!app_->running) Refuse(Result::kServerUnavailable);
  if (book_ && !book_->open) Decline("the workbook of this " + std::string(className()) + " is closed");
}

Value AutomationObject::call(std::string_view member, const std::function<Value()>& body) {
  const std::string operation = std::string(className()) + "." + std::string(member);
  try {
    checkReachable();
    Succeed();
    return body();
  } catch (const Refusal& refusal) {
    return Report(refusal, operation);
  } catch (const workbook::WriteError& error) {
    // The sheet or its file could not be written: the application's own
    // refusal of the call, with the workbook's reason.
    return Report(Refusal{Result::kException, error.what()}, operation);
  }
}

Value AutomationObject::unknownMessage(std::string_view name, Args&) {
  const bool assignment = !name.empty() && name[0] == '_';
  const std::string_view member = assignment ? name.substr(1) : name;
  return call(member, [&]() -> Value {
    // On the application, "_Quit" finds Quit and gives kMemberNotFound; "_Foo" and "Foo" give
    // kUnknownName.
    Refuse(assignment && dispatchTable().find(member) ? Result::kMemberNotFound : Result::kUnknownName);
  });
}

}  // namespace quellar::platform::automation::detail

// The base of the automation objects and their name tables.
// Every call by name first checks that the object can still be reached,
// then runs with the last result cleared; a Refusal thrown inside, or a
// WriteError of the workbook it records, becomes the last result and the
// error record (refusal.h).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "quellar/core/object.h"
#include "quellar/platform/automation/detail/refusal.h"
#include "quellar/platform/automation/detail/state.h"

namespace quellar::platform::automation::detail {

class AutomationObject : public Object {
 public:
  /// `book` is the workbook the object belongs to, null for the application's own objects.
  explicit AutomationObject(std::shared_ptr<ApplicationState> app, std::shared_ptr<WorkbookState> book = nullptr)
      : app_(std::move(app)), book_(std::move(book)) {}

  /// Refuses the call when the application has quit (kServerUnavailable) or
  /// the object's workbook is closed.
  void checkReachable() const;

  /// Runs one call by name: reachability, cleared result, refusal (or the
  /// workbook's WriteError, as kException) reported under "<class>.<member>".
  Value call(std::string_view member, const std::function<Value()>& body);
  /// call() on `self`, an automation object: the gate of every entry of the
  /// automation classes' name tables.
  static Value Gate(Object& self, std::string_view member, const std::function<Value()>& body) {
    return static_cast<AutomationObject&>(self).call(member, body);
  }

 protected:
  /// An unknown name is kUnknownName; assigning a method or a read-only
  /// member is kMemberNotFound.
  Value unknownMessage(std::string_view name, Args& args) override;

  std::shared_ptr<ApplicationState> app_;
  std::shared_ptr<WorkbookState> book_;
};

/// The name table of an automation class T: every entry runs through the
/// object's call() (AutomationObject::Gate).
template <class T>
const Dispatch& MemberTable(void (*fill)(DispatchBuilder<T>&)) {
  return DispatchTableOf<T>(fill, nullptr, &AutomationObject::Gate);
}

}  // namespace quellar::platform::automation::detail

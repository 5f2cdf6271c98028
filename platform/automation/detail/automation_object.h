// The base of the automation objects and the builder of their name tables.
// Every call by name first checks that the object can still be reached,
// then runs with the last result cleared; a Refusal thrown inside becomes
// the last result and the error record (refusal.h).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/object.h"
#include "platform/automation/detail/refusal.h"
#include "platform/automation/detail/state.h"

namespace quellar::platform::automation::detail {

class AutomationObject : public Object {
 public:
  /// `book` is the workbook the object belongs to, null for the application's own objects.
  explicit AutomationObject(std::shared_ptr<ApplicationState> app, std::shared_ptr<WorkbookState> book = nullptr)
      : app_(std::move(app)), book_(std::move(book)) {}

  /// Refuses the call when the application has quit (kServerUnavailable) or
  /// the object's workbook is closed.
  void checkReachable() const;

  /// Runs one call by name: reachability, cleared result, refusal reported
  /// under "<class>.<member>".
  Value call(std::string_view member, const std::function<Value()>& body);

 protected:
  /// An unknown name is kUnknownName; assigning a method or a read-only
  /// member is kMemberNotFound.
  Value unknownMessage(std::string_view name, Args& args) override;

  std::shared_ptr<ApplicationState> app_;
  std::shared_ptr<WorkbookState> book_;
};

/// Fills the name table of an automation class T.
template <class T>
class Members {
 public:
  explicit Members(Dispatch& d) : d_(d) {}

  /// A member read by name; assignable when `set` is given.
  Members& property(std::string_view name, std::function<Value(T&)> get,
                    std::function<void(T&, const Value&)> set = nullptr) {
    std::string member(name);
    Dispatch::Setter setter;
    if (set) {
      setter = [member, set](Object& o, const Value& v) {
        T& t = static_cast<T&>(o);
        t.call(member, [&] {
          set(t, v);
          return Value();
        });
      };
    }
    d_.addMember(
        name,
        [member, get](Object& o) {
          T& t = static_cast<T&>(o);
          return t.call(member, [&] { return get(t); });
        },
        std::move(setter));
    return *this;
  }

  /// A method, or a member that takes arguments ("Cells(row, column)").
  Members& method(std::string_view name, std::function<Value(T&, Args&)> fn) {
    std::string member(name);
    d_.addMethod(name, [member, fn](Object& o, Args& args) {
      T& t = static_cast<T&>(o);
      return t.call(member, [&] { return fn(t, args); });
    });
    return *this;
  }

 private:
  Dispatch& d_;
};

}  // namespace quellar::platform::automation::detail

// Getting automation objects by program identifier, as a desktop's object
// services hand them out: a new instance of a registered class, or the
// running instance registered as active. Calls on the objects are made by
// member name through Object::send (quellar/core/object.h), "_Name" assigning:
//
//   Value excel = CreateObject("Excel.Application");
//   excel.object()->send("_DisplayAlerts", {false});
//   Value book = Send(Send(excel, "Workbooks"), "Add");
//   Send(Send(Send(excel, "ActiveSheet"), "Cells", {1, 1}), "_Value", {"id"});
//
// Member names are matched without regard to case. A refused call sets
// LastResult() and raises the "AUTOMATION" record of result.h. The objects
// behind "Excel.Application" (application, workbooks, sheets, ranges, font,
// borders, language settings) are reached by name only, so their classes are
// internal (detail/); each one's header there lists the members it answers.
#pragma once

#include <functional>
#include <string_view>

#include "quellar/core/object.h"
#include "quellar/core/value.h"

namespace quellar::platform::automation {

/// Makes a new instance of a class.
using ClassFactory = std::function<Value()>;

/// Registers the class made by `factory` under a program identifier (any
/// case), or removes it when `factory` is empty; returns the factory that
/// was registered before. "Excel.Application" is registered from the start.
ClassFactory RegisterClass(std::string_view progId, ClassFactory factory);

/// A new instance of the class registered under the identifier; NIL with
/// LastResult() kClassString when there is none. Raises no error.
Value CreateObject(std::string_view progId);

/// The running instance registered under the identifier; NIL with
/// LastResult() kUnavailable when there is none. Raises no error. No
/// instance is running until one is registered: CreateObject does not.
Value GetActiveObject(std::string_view progId);

/// Registers `object` as the running instance for the identifier, as an
/// application started by the user does.
void RegisterActiveObject(std::string_view progId, const Value& object);

/// Removes every registration of `object` (an application does it on Quit).
void RevokeActiveObject(const Object& object);

}  // namespace quellar::platform::automation

/*
 * Keeps two process-wide maps keyed by program identifier without regard to case: factories that
 * make new objects, and objects registered as running. Creation calls a factory and leaves the
 * running map alone, so an instance is found there once it has been registered. Both lookups
 * record their outcome as the last result and answer a miss with an empty Value.
 */
#include "quellar/platform/automation/automation.h"

#include <map>
#include <string>

#include "quellar/core/text.h"
#include "quellar/platform/automation/detail/application.h"
#include "quellar/platform/automation/detail/refusal.h"

namespace quellar::platform::automation {
namespace {

struct NoCase {
  bool operator()(const std::string& a, const std::string& b) const { return CaseInsensitiveCompare(a, b) < 0; }
};

std::map<std::string, ClassFactory, NoCase>& Classes() {
  static std::map<std::string, ClassFactory, NoCase> classes = {{"Excel.Application", &detail::Application::New}};
  return classes;
}

std::map<std::string, Value, NoCase>& Running() {
  static std::map<std::string, Value, NoCase> running;
  return running;
}

}  // namespace

ClassFactory RegisterClass(std::string_view progId, ClassFactory factory) {
  auto& classes = Classes();
  const std::string key(progId);
  ClassFactory previous;
  if (auto it = classes.find(key); it != classes.end()) {
    previous = std::move(it->second);
    // The old entry goes first because emplace leaves an existing key untouched; an empty factory
    // is not stored, so CreateObject can call whatever it finds.
    classes.erase(it);
  }
  if (factory) classes.emplace(key, std::move(factory));
  return previous;
}

Value CreateObject(std::string_view progId) {
  auto it = Classes().find(std::string(progId));
  if (it == Classes().end()) {
    detail::SetLastResult(Result::kClassString);
    return Value();
  }
  // The factory runs before kOk is set, so a last result it leaves behind is overwritten.
  Value object = it->second();
  detail::SetLastResult(Result::kOk);
  return object;
}

Value GetActiveObject(std::string_view progId) {
  auto it = Running().find(std::string(progId));
  if (it == Running().end()) {
    detail::SetLastResult(Result::kUnavailable);
    return Value();
  }
  detail::SetLastResult(Result::kOk);
  return it->second;
}

void RegisterActiveObject(std::string_view progId, const Value& object) { Running()[std::string(progId)] = object; }

void RevokeActiveObject(const Object& object) {
  // Compares addresses, so one object registered under several identifiers loses all of them at
  // once.
  std::erase_if(Running(), [&](const auto& entry) { return entry.second.object().get() == &object; });
}

}  // namespace quellar::platform::automation

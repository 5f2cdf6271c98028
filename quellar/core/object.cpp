#include "quellar/core/object.h"

#include <algorithm>

#include "quellar/core/base_errors.h"
#include "quellar/core/error.h"
#include "quellar/core/text.h"

namespace quellar {

void Dispatch::addMethod(std::string_view name, Method method) {
  std::string key = Lower(name);
  auto it = entries_.find(key);
  if (it != entries_.end() && it->second.get) {
    // A method replacing a member: the name is no longer a member's.
    std::erase_if(memberNames_, [&](const std::string& n) { return Lower(n) == key; });
  }
  entries_[key] = Entry{std::move(method), nullptr, nullptr};
}

void Dispatch::addMember(std::string_view name, Getter get, Setter set) {
  std::string key = Lower(name);
  auto it = entries_.find(key);
  if (it == entries_.end() || !it->second.get) memberNames_.emplace_back(name);
  entries_[key] = Entry{nullptr, std::move(get), std::move(set)};
}

void Dispatch::inherit(const Dispatch& base) {
  for (const auto& [key, entry] : base.entries_) {
    if (entries_.count(key)) continue;
    entries_.emplace(key, entry);
  }
  for (const std::string& name : base.memberNames_) {
    const Entry* e = find(name);
    bool listed = std::any_of(memberNames_.begin(), memberNames_.end(),
                              [&](const std::string& n) { return CaseInsensitiveEquals(n, name); });
    if (e && e->get && !listed) memberNames_.push_back(name);
  }
}

const Dispatch::Entry* Dispatch::find(std::string_view name) const {
  auto it = entries_.find(Lower(name));
  return it == entries_.end() ? nullptr : &it->second;
}

Value Object::send(std::string_view name, Args args) {
  const Dispatch& table = dispatchTable();
  if (!name.empty() && name[0] == '_') {
    const Dispatch::Entry* e = table.find(name.substr(1));
    if (e && e->set) {
      Value v = Arg(args, 0);
      e->set(*this, v);
      return v;
    }
  } else if (const Dispatch::Entry* e = table.find(name)) {
    if (e->method) return e->method(*this, args);
    if (e->get) return e->get(*this);
  }
  return unknownMessage(name, args);
}

Value Object::unknownMessage(std::string_view name, Args&) {
  return RaiseMessageNotFound(messageOperationPrefix(), name);
}

std::string Object::messageOperationPrefix() const { return Upper(className()) + ": "; }

Value RaiseMessageNotFound(std::string_view prefix, std::string_view name) {
  bool assign = !name.empty() && name[0] == '_';
  RaiseError(BaseErrorRecord(assign ? kBaseAssignNotFound : kBaseMessageNotFound,
                             std::string(prefix) + Lower(assign ? name.substr(1) : name)));
  return Value();
}

Value Send(const Value& target, std::string_view name, Args args) {
  auto o = target.object();
  return o ? o->send(name, std::move(args)) : Value();
}

}  // namespace quellar

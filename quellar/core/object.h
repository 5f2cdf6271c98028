// The base of every class of the system: all members public, and dispatch by
// name over a per-class table of methods and members, with a class handler for
// names the table does not know.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "quellar/core/value.h"

namespace quellar {

class Object;

/// The methods and members of one class, looked up without regard to case.
class Dispatch {
 public:
  using Method = std::function<Value(Object&, Args&)>;
  using Getter = std::function<Value(Object&)>;
  using Setter = std::function<void(Object&, const Value&)>;
  struct Entry {
    Method method;  ///< set for methods
    Getter get;     ///< set for members
    Setter set;
  };

  void addMethod(std::string_view name, Method method);
  void addMember(std::string_view name, Getter get, Setter set);
  /// Adds every method and member of a base class's table that this table
  /// does not define itself (names it defines, before or after, win).
  void inherit(const Dispatch& base);
  const Entry* find(std::string_view name) const;
  /// Member names in declaration order.
  const std::vector<std::string>& memberNames() const { return memberNames_; }

 private:
  std::unordered_map<std::string, Entry> entries_;
  std::vector<std::string> memberNames_;
};

/// Conversions between a member's C++ type and Value.
template <class M, class = void>
struct MemberTraits;

template <>
struct MemberTraits<Value> {
  static Value get(const Value& v) { return v; }
  static void set(Value& m, const Value& v) { m = v; }
};
template <>
struct MemberTraits<std::string> {
  static Value get(const std::string& v) { return Value(v); }
  static void set(std::string& m, const Value& v) { m = v.text(); }
};
template <>
struct MemberTraits<bool> {
  static Value get(bool v) { return Value(v); }
  static void set(bool& m, const Value& v) { m = v.logical(); }
};
template <class M>
struct MemberTraits<M, std::enable_if_t<std::is_integral_v<M> && !std::is_same_v<M, bool>>> {
  static Value get(M v) { return Value(static_cast<long long>(v)); }
  static void set(M& m, const Value& v) { m = static_cast<M>(v.asInt()); }
};
template <>
struct MemberTraits<double> {
  static Value get(double v) { return Value::Real(v, 2); }
  static void set(double& m, const Value& v) { m = v.asDouble(); }
};
template <class T>
struct MemberTraits<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Object, T>>> {
  static Value get(const std::shared_ptr<T>& v) { return v ? Value(v) : Value(); }
  static void set(std::shared_ptr<T>& m, const Value& v) { m = v.as<T>(); }
};
/// A back reference to an owner: NIL once the owner is gone.
template <class T>
struct MemberTraits<std::weak_ptr<T>, std::enable_if_t<std::is_base_of_v<Object, T>>> {
  static Value get(const std::weak_ptr<T>& v) {
    auto owner = v.lock();
    return owner ? Value(owner) : Value();
  }
  static void set(std::weak_ptr<T>& m, const Value& v) { m = v.as<T>(); }
};

/// How a parameter of a method registered by name is filled from the
/// arguments sent, by position; every argument not sent reads as NIL.
template <class P>
struct ParameterTraits;

/// The argument itself.
template <>
struct ParameterTraits<const Value&> {
  static const Value& from(Args& args, size_t index) { return Arg(args, index); }
};
/// The argument's text ("" for NIL).
template <>
struct ParameterTraits<const std::string&> {
  static std::string from(Args& args, size_t index) { return Arg(args, index).text(); }
};
/// The caller's own argument, which the method may change (a stop flag);
/// null when not sent.
template <>
struct ParameterTraits<Value*> {
  static Value* from(Args& args, size_t index) { return index < args.size() ? &args[index] : nullptr; }
};
/// Every argument, for a method that reads them itself.
template <>
struct ParameterTraits<Args&> {
  static Args& from(Args& args, size_t) { return args; }
};

/// How a method's C++ result is answered by name: NIL for none, numbers of
/// any integral type as integers, a null object as NIL.
template <class R>
Value ResultValue(R&& result) {
  using Plain = std::remove_cvref_t<R>;
  if constexpr (std::is_integral_v<Plain> && !std::is_same_v<Plain, bool>) {
    return Value(static_cast<long long>(result));
  } else {
    return Value(std::forward<R>(result));
  }
}

namespace core::detail {

// The parameter types of a method after the object: of a member function
// of the class, or of a callable whose first parameter is the object.
template <class Call>
struct CallableParameters;
template <class R, class C, class Self, class... P>
struct CallableParameters<R (C::*)(Self, P...) const> {
  using Type = std::tuple<P...>;
};
template <class R, class C, class Self, class... P>
struct CallableParameters<R (C::*)(Self, P...)> {
  using Type = std::tuple<P...>;
};

template <class F>
struct MethodParameters {
  using Type = typename CallableParameters<decltype(&F::operator())>::Type;
};
template <class R, class T, class... P>
struct MethodParameters<R (T::*)(P...)> {
  using Type = std::tuple<P...>;
};
template <class R, class T, class... P>
struct MethodParameters<R (T::*)(P...) const> {
  using Type = std::tuple<P...>;
};

template <class T, class F, class... P, size_t... I>
Value CallByName(const F& fn, T& self, Args& args, std::tuple<P...>*, std::index_sequence<I...>) {
  using Result = std::invoke_result_t<const F&, T&, P...>;
  if constexpr (std::is_void_v<Result>) {
    std::invoke(fn, self, ParameterTraits<P>::from(args, I)...);
    return Value();
  } else {
    return ResultValue(std::invoke(fn, self, ParameterTraits<P>::from(args, I)...));
  }
}

}  // namespace core::detail

/// A gate that every call by name of a class passes: `body` is the call of
/// `member` itself (a method, a member read or an assignment), and the gate
/// answers for it (a check before it, its failures turned into the class's
/// error path).
using CallGate = Value (*)(Object& self, std::string_view member, const std::function<Value()>& body);

/// Fills a Dispatch for class T from member pointers and methods; with a
/// gate, every entry runs through it.
template <class T>
class DispatchBuilder {
 public:
  explicit DispatchBuilder(Dispatch& d, CallGate gate = nullptr) : d_(d), gate_(gate) {}

  template <class M>
  DispatchBuilder& member(std::string_view name, M T::*ptr) {
    add(
        name, [ptr](Object& o) { return MemberTraits<M>::get(static_cast<T&>(o).*ptr); },
        [ptr](Object& o, const Value& v) { MemberTraits<M>::set(static_cast<T&>(o).*ptr, v); });
    return *this;
  }

  /// A member shared by every object of the class (a static data member).
  template <class M>
  DispatchBuilder& member(std::string_view name, M* shared) {
    add(
        name, [shared](Object&) { return MemberTraits<M>::get(*shared); },
        [shared](Object&, const Value& v) { MemberTraits<M>::set(*shared, v); });
    return *this;
  }

  /// A member read through `get`, and assignable through `set` when given.
  DispatchBuilder& property(std::string_view name, std::function<Value(T&)> get,
                            std::function<void(T&, const Value&)> set = nullptr) {
    Dispatch::Setter setter;
    if (set) setter = [set = std::move(set)](Object& o, const Value& v) { set(static_cast<T&>(o), v); };
    add(
        name, [get = std::move(get)](Object& o) { return get(static_cast<T&>(o)); }, std::move(setter));
    return *this;
  }

  /// A method called by name: `fn` is a member function of T or a callable
  /// taking a T& first. Each further parameter is filled from the argument at
  /// its position (ParameterTraits), and the result becomes a Value
  /// (ResultValue).
  template <class F>
  DispatchBuilder& method(std::string_view name, F fn) {
    using Parameters = typename core::detail::MethodParameters<F>::Type;
    Dispatch::Method call = [fn = std::move(fn)](Object& o, Args& args) {
      return core::detail::CallByName(fn, static_cast<T&>(o), args, static_cast<Parameters*>(nullptr),
                                      std::make_index_sequence<std::tuple_size_v<Parameters>>());
    };
    if (gate_ != nullptr) {
      call = [gate = gate_, member = std::string(name), call = std::move(call)](Object& o, Args& args) {
        return gate(o, member, [&] { return call(o, args); });
      };
    }
    d_.addMethod(name, std::move(call));
    return *this;
  }

 private:
  void add(std::string_view name, Dispatch::Getter get, Dispatch::Setter set) {
    if (gate_ != nullptr) {
      const std::string member(name);
      get = [gate = gate_, member, get = std::move(get)](Object& o) { return gate(o, member, [&] { return get(o); }); };
      if (set) {
        set = [gate = gate_, member, set = std::move(set)](Object& o, const Value& v) {
          gate(o, member, [&] {
            set(o, v);
            return Value();
          });
        };
      }
    }
    d_.addMember(name, std::move(get), std::move(set));
  }

  Dispatch& d_;
  CallGate gate_;
};

/// The name table of class T, what its dispatchTable() returns: made on first
/// use from the entries of `base` (a base class's table, or none) and those
/// that `fill` adds, which win over the base's; every entry runs through
/// `gate` when one is given. There is one table per class: T's first call
/// makes it.
template <class T>
const Dispatch& DispatchTableOf(void (*fill)(DispatchBuilder<T>&), const Dispatch* base = nullptr,
                                CallGate gate = nullptr) {
  static const Dispatch table = [&] {
    Dispatch d;
    if (base != nullptr) d.inherit(*base);
    DispatchBuilder<T> b(d, gate);
    fill(b);
    return d;
  }();
  return table;
}

class Object : public std::enable_shared_from_this<Object> {
 public:
  virtual ~Object() = default;

  /// The class name as the system spells it ("TQuellarSrv").
  virtual std::string_view className() const = 0;

  /// Sends a message by name (any case). A member name yields the member, a
  /// method name calls the method with the arguments. A name beginning with
  /// "_" assigns the member named by the rest from the first argument (NIL
  /// when none is given) and yields the value assigned. Names the class does
  /// not know, and "_" with a method's name, go to unknownMessage() with the
  /// name as sent.
  Value send(std::string_view name, Args args = {});

  /// Number of members of the class (an object is empty only without any).
  size_t memberCount() const { return dispatchTable().memberNames().size(); }
  const std::vector<std::string>& memberNames() const { return dispatchTable().memberNames(); }

 protected:
  virtual const Dispatch& dispatchTable() const = 0;
  /// The handler for unknown names; by default the "Message not found" error
  /// (RaiseMessageNotFound with messageOperationPrefix()).
  virtual Value unknownMessage(std::string_view name, Args& args);
  /// The operation text of the "Message not found" record, before the name.
  virtual std::string messageOperationPrefix() const;
};

/// Raises BASE/1004 (read or call) or BASE/1005 (a name beginning with "_"),
/// "Message not found", operation `prefix` + the name without "_" in lower
/// case (for instance "TQUELLARSRV: cnosuch"); yields NIL.
Value RaiseMessageNotFound(std::string_view prefix, std::string_view name);

/// Sends a message to an object value; NIL when the value is no object.
Value Send(const Value& target, std::string_view name, Args args = {});

}  // namespace quellar

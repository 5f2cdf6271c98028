// The dynamic value of every operation: text, number, date, logical and NIL
// are copied; arrays, hashes, callbacks and objects are shared.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "quellar/core/base_errors.h"
#include "quellar/core/date.h"
#include "quellar/core/number.h"

namespace quellar {

class Value;
class Object;
class ArrayData;
class HashData;
class Callback;

/// Positional arguments of callbacks and messages; absent ones read as NIL.
using Args = std::vector<Value>;

/// The order matches the alternatives of Value's storage.
enum class Kind : uint8_t { kNil, kText, kNumber, kDate, kLogical, kArray, kHash, kCallback, kObject };

/// "U", "C", "N", "D", "L", "A", "H", "B", "O".
char KindCode(Kind kind);

class Value {
 public:
  Value() = default;
  Value(const char* text) : v_(std::string(text)) {}
  Value(std::string text) : v_(std::move(text)) {}
  Value(std::string_view text) : v_(std::string(text)) {}
  Value(int n) : v_(Number::Integer(n)) {}
  Value(long n) : v_(Number::Integer(n)) {}
  Value(long long n) : v_(Number::Integer(n)) {}
  Value(unsigned n) : v_(Number::Integer(n)) {}
  /// Sizes and counts; values above the 64-bit signed range keep their digits.
  Value(unsigned long n);
  Value(unsigned long long n);
  Value(Number n) : v_(std::move(n)) {}
  Value(Date d) : v_(d) {}
  template <class T, std::enable_if_t<std::is_same_v<T, bool>, int> = 0>
  Value(T b) : v_(b) {}
  Value(std::shared_ptr<ArrayData> a);
  Value(std::shared_ptr<HashData> h);
  Value(std::shared_ptr<Callback> c);
  /// A null pointer of the shared kinds makes NIL.
  template <class T, std::enable_if_t<std::is_base_of_v<Object, T>, int> = 0>
  Value(std::shared_ptr<T> o) : v_(o ? Storage(std::shared_ptr<Object>(std::move(o))) : Storage()) {}

  /// A double shown with `decimals` fraction digits.
  static Value Real(double d, int decimals) { return Value(Number::Real(d, decimals)); }
  /// A new array of n NIL elements.
  static Value NewArray(size_t n = 0);
  static Value NewArray(std::vector<Value> items);
  /// A new hash, case-sensitive unless asked otherwise.
  static Value NewHash(bool caseInsensitive = false);
  static Value NewCallback(std::function<Value(Args&)> fn);

  Kind kind() const { return static_cast<Kind>(v_.index()); }
  char code() const { return KindCode(kind()); }
  bool isNil() const { return kind() == Kind::kNil; }
  bool isText() const { return kind() == Kind::kText; }
  bool isNumber() const { return kind() == Kind::kNumber; }
  bool isDate() const { return kind() == Kind::kDate; }
  bool isLogical() const { return kind() == Kind::kLogical; }
  bool isArray() const { return kind() == Kind::kArray; }
  bool isHash() const { return kind() == Kind::kHash; }
  bool isCallback() const { return kind() == Kind::kCallback; }
  bool isObject() const { return kind() == Kind::kObject; }

  // Neutral accessors: a value of another kind gives "", 0, the empty date,
  // false or null without an error.
  const std::string& text() const {
    auto p = std::get_if<std::string>(&v_);
    return p ? *p : EmptyText();
  }
  const Number& number() const {
    auto p = std::get_if<Number>(&v_);
    return p ? *p : ZeroNumber();
  }
  Date date() const;
  bool logical() const;
  /// The text held, to change in place (keeping the room it has); a value
  /// of another kind becomes the empty text first.
  std::string& mutableText();
  /// The number held, to change in place; a value of another kind becomes
  /// the number 0 first.
  Number& mutableNumber();
  int64_t asInt() const { return number().asInt(); }
  double asDouble() const { return number().asDouble(); }
  ArrayData* array() const;
  HashData* hash() const;
  Callback* callback() const;
  std::shared_ptr<Object> object() const;
  template <class T>
  std::shared_ptr<T> as() const {
    return std::dynamic_pointer_cast<T>(object());
  }

  /// NIL, blank text, 0, empty date, false, empty array or hash, an object
  /// without members; never a callback.
  bool empty() const;

  // Arrays (1-based). A bad index, or a value that is no array, raises
  // BASE/1132 "Bound error" and yields NIL (set: changes nothing).
  size_t size() const;  ///< elements of an array, keys of a hash, bytes of a text
  Value at(size_t index) const;
  void set(size_t index, Value value) const;
  /// Appends; on a value that is no array raises BASE/1123.
  void push(Value value) const;
  /// Deletes at a 1-based position: the following elements shift left and
  /// NIL is left at the end. A bad index raises BASE/1132, no array BASE/2024.
  void del(size_t index) const;
  /// New elements are NIL; no array raises BASE/2023.
  void resize(size_t n) const;
  /// First 1-based position whose element equals `value` by plain equality
  /// (a text element matches when it begins with the text sought), or, when
  /// `value` is a callback, for which it returns true; 0 when none. No array
  /// raises BASE/2025 and yields 0.
  size_t scan(const Value& value) const;
  /// Calls the callback with each element and its 1-based index, in order.
  /// No array or no callback raises BASE/2017.
  void eval(const Value& callback) const;
  /// Arrays and hashes: a new list or table holding the same elements (one
  /// level deep); every other value: the value itself.
  Value copy() const;

  // Hashes. Reading an absent key raises BASE/1132 and yields NIL; so do
  // get and put on a value that is no hash.
  Value get(const Value& key) const;
  /// Adds the key when absent.
  void put(const Value& key, Value value) const;
  size_t keyPos(const Value& key) const;  ///< 1-based position, 0 when absent
  /// True when the value is a hash that holds the key; never raises.
  bool contains(const Value& key) const;
  /// The value stored under the key, or `fallback` when the key is absent or
  /// the value is no hash; never raises.
  Value value(const Value& key, const Value& fallback) const;
  /// A hash's entries as (key, value) pairs in key order, for
  /// `for (const auto& [key, value] : hash.entries())`; no entries for a
  /// value that is no hash. Valid until the hash changes.
  const std::vector<std::pair<Value, Value>>& entries() const;

  /// Range-for over a value visits an array's elements in order, or a hash's
  /// values in key order (entries() gives the keys as well); every other
  /// kind is an empty range. The iterators stay valid until the array or
  /// hash changes.
  class const_iterator;
  const_iterator begin() const;
  const_iterator end() const;

  /// Calls a callback value with the arguments; NIL for other kinds.
  Value call(Args args = {}) const;
  /// As call, with arguments the caller keeps from call to call (a loop that
  /// calls once per row allocates them once); the callback may change them,
  /// so the caller sets them again before each call.
  Value callWith(Args& args) const;

  /// Exact equality (==): same kind and content; numbers by value, shared
  /// kinds by identity. The C++ != is its negation; the system's not-equal on
  /// texts is the negation of plainEquals.
  bool exactEquals(const Value& other) const;
  friend bool operator==(const Value& a, const Value& b) { return a.exactEquals(b); }
  /// Plain equality (=): texts by prefix; other kinds as ==.
  bool plainEquals(const Value& other) const;
  /// Order of two values of the same kind (texts by the prefix rule); -1, 0, 1.
  /// Never raises: values of different kinds order by kind.
  int compare(const Value& other) const;

  /// Order operators on texts, numbers, dates and logicals of the same kind
  /// (texts by the prefix rule: "DATE" >= "D" and "DATE" <= "D" both hold).
  /// Other operands raise BASE/1073 to 1076 and yield false.
  friend bool operator<(const Value& a, const Value& b) { return a.ordered(b, kBaseArgLess, "<", -1, -1); }
  friend bool operator<=(const Value& a, const Value& b) { return a.ordered(b, kBaseArgLessEqual, "<=", -1, 0); }
  friend bool operator>(const Value& a, const Value& b) { return a.ordered(b, kBaseArgGreater, ">", 1, 1); }
  friend bool operator>=(const Value& a, const Value& b) { return a.ordered(b, kBaseArgGreaterEqual, ">=", 0, 1); }

  // Arithmetic; a wrong kind or a zero divisor raises a BASE error.
  Value operator+(const Value& other) const;
  Value operator-(const Value& other) const;
  Value operator*(const Value& other) const;
  Value operator/(const Value& other) const;
  Value operator%(const Value& other) const;

  /// Text of a number with its own width, of a date under the display format,
  /// ".T."/".F." for logicals, the text itself, "NIL" otherwise.
  std::string str() const;

 private:
  using Storage = std::variant<std::monostate, std::string, Number, Date, bool, std::shared_ptr<ArrayData>,
                               std::shared_ptr<HashData>, std::shared_ptr<Callback>, std::shared_ptr<Object>>;
  // What text() and number() give for values of other kinds.
  static const std::string& EmptyText();
  static const Number& ZeroNumber();
  // True when compare() lies in [lo, hi]; raises for operands without order.
  bool ordered(const Value& other, BaseCode subCode, const char* op, int lo, int hi) const;

  Storage v_;
};

// Numbers (and, for Max and Min, dates). Other operands raise BASE/1090 to
// 1094 and yield NIL.
/// The larger of two numbers or dates (the first when they are equal).
Value Max(const Value& a, const Value& b);
/// The smaller of two numbers or dates (the first when they are equal).
Value Min(const Value& a, const Value& b);
/// The integer part, truncated toward zero.
Value Int(const Value& n);
/// Rounded to `decimals` fraction digits, halves away from zero.
Value Round(const Value& n, int decimals);

/// An ordered list of values indexed from 1 by the value layer.
class ArrayData {
 public:
  std::vector<Value> items;

  /// Removes the element at a 1-based position; the following ones shift left
  /// and NIL is left at the end (the caller shrinks the array).
  void del(size_t index);
  void resize(size_t n) { items.resize(n); }
  /// First 1-based position whose element equals `value` (texts by plain
  /// equality), or for which `value`, when a callback, returns true (it is
  /// given the element and its index); 0 when none.
  size_t scan(const Value& value) const;
  size_t scan(const std::function<bool(const Value&)>& pred) const;
  std::shared_ptr<ArrayData> copy() const { return std::make_shared<ArrayData>(*this); }
};

/// What a hash marked pending is still due to receive: the entries of a row
/// that its owner writes only when somebody first looks at the hash (see
/// HashData::setPending), so that rows nobody reads are never typed.
class PendingFill {
 public:
  /// Writes the entries `hash` is due to hold. The hash is no longer pending
  /// when this is called.
  virtual void fill(HashData& hash) = 0;
  /// `hash` goes away, or is assigned whole, before it was filled: it no
  /// longer waits for this fill.
  virtual void forget(HashData& hash) = 0;

 protected:
  PendingFill() = default;
  PendingFill(const PendingFill&) = default;
  PendingFill& operator=(const PendingFill&) = default;
  ~PendingFill() = default;
};

/// A table from keys (texts or numbers) to values, iterated in key order.
///
/// A hash may be pending: due to receive the entries of a PendingFill. Every
/// member but caseInsensitive() and pendingFill() first has the fill write
/// them, so no caller ever sees the hash without them; a pending hash costs
/// each access one test.
class HashData {
 public:
  explicit HashData(bool caseInsensitive = false) : caseInsensitive_(caseInsensitive) {}
  /// A copy has entries of its own, so it has a layout stamp of its own; it
  /// holds the entries a pending `other` is due to have, and is not pending.
  HashData(const HashData& other);
  /// Takes the entries `other` holds (a pending `other` is filled first);
  /// a fill this hash was waiting for is dropped, since nothing of it would
  /// remain.
  HashData& operator=(const HashData& other);
  ~HashData();

  bool caseInsensitive() const { return caseInsensitive_; }
  /// Switching the case rule re-sorts the keys.
  void setCaseInsensitive(bool on);

  size_t size() const {
    settle();
    return items_.size();
  }
  /// 1-based position of the key in key order, 0 when absent.
  size_t keyPos(const Value& key) const;
  /// The stored value, or null when the key is absent (no error).
  Value* find(const Value& key);
  const Value* find(const Value& key) const;
  /// Adds the key when absent.
  Value& operator[](const Value& key);
  void erase(const Value& key);
  const std::vector<std::pair<Value, Value>>& items() const {
    settle();
    return items_;
  }
  /// The entries to change; the layout stamp changes with this call.
  std::vector<std::pair<Value, Value>>& items() {
    settle();
    stamp_ = NewStamp();
    return items_;
  }
  /// The value of the entry at a 0-based position, to read or change; the
  /// layout stays as it is.
  Value& valueAt(size_t index) {
    settle();
    return items_[index].second;
  }
  std::shared_ptr<HashData> copy() const { return std::make_shared<HashData>(*this); }

  /// Changes whenever the entries may move (one is added or removed, the
  /// keys are re-sorted, the hash is assigned, items() is taken for
  /// changing, a pending fill is written) and never repeats within the
  /// process: the address of an entry's value found while the stamp was this
  /// one stays valid and holds that entry's value for as long as the stamp
  /// stays the same.
  uint64_t layoutStamp() const {
    settle();
    return stamp_;
  }

  /// Makes the hash wait for `fill`, which writes its entries at the first
  /// access. A fill it was waiting for from another owner is written first;
  /// marking it again for the same fill changes nothing.
  void setPending(PendingFill& fill);
  /// The fill the hash waits for, null when none; fills nothing.
  PendingFill* pendingFill() const { return pending_; }
  /// Has a pending fill write its entries now.
  void settle() const {
    if (pending_ != nullptr) [[unlikely]]
      fillPending();
  }

 private:
  static uint64_t NewStamp();
  int compareKeys(const Value& a, const Value& b) const;
  size_t lowerBound(const Value& key) const;
  void fillPending() const;

  bool caseInsensitive_;
  std::vector<std::pair<Value, Value>> items_;
  uint64_t stamp_ = NewStamp();
  // Entries due, written on the first access: logically the hash holds them
  // already, so the const members write them too.
  mutable PendingFill* pending_ = nullptr;
};

/// A stored callable over positional values. Variables shared by reference
/// with the routine that made it are captured as std::shared_ptr<Value>.
class Callback {
 public:
  explicit Callback(std::function<Value(Args&)> fn) : fn_(std::move(fn)) {}
  Value operator()(Args args) const { return fn_ ? fn_(args) : Value(); }
  /// With arguments the caller keeps; the callable may change them.
  Value invoke(Args& args) const { return fn_ ? fn_(args) : Value(); }

 private:
  std::function<Value(Args&)> fn_;
};

/// The argument at a 0-based position, NIL when not given.
inline const Value& Arg(const Args& args, size_t index) {
  static const Value nil;
  return index < args.size() ? args[index] : nil;
}

/// Prints the kind code and the text form (gtest finds it for failure messages).
void PrintTo(const Value& value, std::ostream* os);

/// Raises the value layer's bound error (BASE/1132 "Bound error", "array access").
void RaiseBoundError();

/// Visits the elements of an array, or the values of a hash's entries, as
/// `const Value&`.
class Value::const_iterator {
 public:
  using iterator_category = std::forward_iterator_tag;
  using value_type = Value;
  using difference_type = std::ptrdiff_t;
  using pointer = const Value*;
  using reference = const Value&;

  const_iterator() = default;
  explicit const_iterator(const Value* element) : element_(element) {}
  explicit const_iterator(const std::pair<Value, Value>* entry) : entry_(entry) {}

  reference operator*() const { return entry_ != nullptr ? entry_->second : *element_; }
  pointer operator->() const { return &**this; }
  const_iterator& operator++() {
    if (entry_ != nullptr) {
      ++entry_;
    } else {
      ++element_;
    }
    return *this;
  }
  const_iterator operator++(int) {
    const_iterator before = *this;
    ++*this;
    return before;
  }
  bool operator==(const const_iterator& other) const = default;

 private:
  const Value* element_ = nullptr;                  // in an array
  const std::pair<Value, Value>* entry_ = nullptr;  // in a hash
};

}  // namespace quellar

/*
 * Carries out the operations of the dynamic value and of the arrays and hashes it shares.
 * Accessors read the value's variant and give a neutral result for another kind, so an operation
 * tests the kind itself where the difference matters. Changes to an array or hash go through the
 * shared pointer and are seen by each value holding the same container. Errors go to RaiseError,
 * after which the operation returns a neutral result. A hash keeps its entries in a vector sorted
 * by compareKeys, searches it by halving, and has a pending fill written before it looks.
 */
#include "quellar/core/value.h"

#include <atomic>
#include <limits>
#include <ostream>

#include "quellar/core/base_errors.h"
#include "quellar/core/error.h"
#include "quellar/core/object.h"
#include "quellar/core/text.h"

namespace quellar {
namespace {

// text() and number() return references, so the neutral results need objects that outlive the
// call.
const std::string kEmptyText;
const Number kZero = Number::Integer(0);

// Wrong-kind operands of an operator: the operation then yields NIL.
Value ArgumentError(BaseCode code, const char* op) {
  RaiseError(BaseErrorRecord(code, op));
  return Value();
}

// A zero divisor: the operation then yields 0, whatever the handler answers.
Value ZeroDivisor(BaseCode code, const char* op) {
  RaiseError(BaseErrorRecord(code, op));
  return Value(0);
}

}  // namespace

char KindCode(Kind kind) {
  // Indexed by the numeric value of Kind, so the letters must stay in the order of the
  // enumerators: kDate is 3 and gives 'D'.
  static const char kCodes[] = {'U', 'C', 'N', 'D', 'L', 'A', 'H', 'B', 'O'};
  return kCodes[static_cast<int>(kind)];
}

void PrintTo(const Value& value, std::ostream* os) {
  *os << value.code() << ":";
  if (value.isText()) {
    *os << '"' << value.text() << '"';
  } else if (value.isNumber()) {
    *os << value.number().plain() << " (width " << value.number().width() << ", decimals " << value.number().decimals()
        << ")";
  } else if (value.isDate()) {
    *os << '[' << value.date().compact() << ']';
  } else {
    *os << value.str();
  }
}

void RaiseBoundError() { RaiseError(BaseErrorRecord(kBaseBound, "array access")); }

// A null pointer is stored as NIL, not as an array without data; empty() relies on this when it
// dereferences array() without a test.
Value::Value(std::shared_ptr<ArrayData> a) : v_(a ? Storage(std::move(a)) : Storage()) {}
Value::Value(std::shared_ptr<HashData> h) : v_(h ? Storage(std::move(h)) : Storage()) {}
Value::Value(std::shared_ptr<Callback> c) : v_(c ? Storage(std::move(c)) : Storage()) {}

Value::Value(unsigned long n) : Value(static_cast<unsigned long long>(n)) {}

// A count above the signed range goes through its decimal digits, because a cast would turn
// 9223372036854775808 into a negative number.
Value::Value(unsigned long long n)
    : v_(n <= static_cast<unsigned long long>(std::numeric_limits<int64_t>::max())
             ? Number::Integer(static_cast<int64_t>(n))
             : Number::FromText(std::to_string(n))) {}

Value Value::NewArray(size_t n) {
  auto a = std::make_shared<ArrayData>();
  a->items.resize(n);
  return Value(std::move(a));
}

Value Value::NewArray(std::vector<Value> items) {
  auto a = std::make_shared<ArrayData>();
  a->items = std::move(items);
  return Value(std::move(a));
}

Value Value::NewHash(bool caseInsensitive) { return Value(std::make_shared<HashData>(caseInsensitive)); }

Value Value::NewCallback(std::function<Value(Args&)> fn) { return Value(std::make_shared<Callback>(std::move(fn))); }

const std::string& Value::EmptyText() { return kEmptyText; }

const Number& Value::ZeroNumber() { return kZero; }

// Replacing another kind releases what this value held; for a shared kind that is one reference,
// and other holders keep the container.
std::string& Value::mutableText() {
  if (auto p = std::get_if<std::string>(&v_)) return *p;
  return v_.emplace<std::string>();
}

Number& Value::mutableNumber() {
  if (auto p = std::get_if<Number>(&v_)) return *p;
  return v_.emplace<Number>();
}

Date Value::date() const {
  auto p = std::get_if<Date>(&v_);
  return p ? *p : Date();
}

bool Value::logical() const {
  auto p = std::get_if<bool>(&v_);
  return p && *p;
}

ArrayData* Value::array() const {
  auto p = std::get_if<std::shared_ptr<ArrayData>>(&v_);
  return p ? p->get() : nullptr;
}

HashData* Value::hash() const {
  auto p = std::get_if<std::shared_ptr<HashData>>(&v_);
  return p ? p->get() : nullptr;
}

Callback* Value::callback() const {
  auto p = std::get_if<std::shared_ptr<Callback>>(&v_);
  return p ? p->get() : nullptr;
}

std::shared_ptr<Object> Value::object() const {
  auto p = std::get_if<std::shared_ptr<Object>>(&v_);
  return p ? *p : nullptr;
}

bool Value::empty() const {
  switch (kind()) {
    case Kind::kNil:
      return true;
    case Kind::kText:
      return IsEmptyText(text());
    case Kind::kNumber:
      return number().isZero();
    case Kind::kDate:
      return date().isEmpty();
    case Kind::kLogical:
      return !logical();
    case Kind::kArray:
      return array()->items.empty();
    case Kind::kHash:
      // size() settles the hash, so even asking whether a pending hash is empty has its entries
      // written.
      return hash()->size() == 0;
    case Kind::kCallback:
      return false;
    case Kind::kObject:
      return object()->memberCount() == 0;
  }
  return true;
}

size_t Value::size() const {
  if (auto a = array()) return a->items.size();
  if (auto h = hash()) return h->size();
  if (isText()) return text().size();
  return 0;
}

Value Value::at(size_t index) const {
  auto a = array();
  // Index 0 must be refused before the subtraction below, since index - 1 on an unsigned 0 would
  // wrap to a huge position.
  if (!a || index < 1 || index > a->items.size()) {
    RaiseBoundError();
    return Value();
  }
  return a->items[index - 1];
}

// Const because the value keeps the same pointer; the element changes in the shared array.
void Value::set(size_t index, Value value) const {
  auto a = array();
  if (!a || index < 1 || index > a->items.size()) {
    RaiseBoundError();
    return;
  }
  a->items[index - 1] = std::move(value);
}

void Value::push(Value value) const {
  if (auto a = array()) {
    a->items.push_back(std::move(value));
  } else {
    ArgumentError(kBaseArgAppend, "AADD");
  }
}

void Value::del(size_t index) const {
  if (auto a = array()) {
    // A bad position is reported by ArrayData::del; here only the kind is checked.
    a->del(index);
  } else {
    ArgumentError(kBaseArgDelete, "ADEL");
  }
}

void Value::resize(size_t n) const {
  if (auto a = array()) {
    a->resize(n);
  } else {
    ArgumentError(kBaseArgResize, "ASIZE");
  }
}

size_t Value::scan(const Value& value) const {
  if (auto a = array()) return a->scan(value);
  ArgumentError(kBaseArgScan, "ASCAN");
  return 0;
}

void Value::eval(const Value& callback) const {
  auto a = array();
  if (!a || !callback.isCallback()) {
    ArgumentError(kBaseArgEval, "AEVAL");
    return;
  }
  // Hold the array: the callback may drop the last other reference to it.
  Value keep = *this;
  // The size is read again on each turn, so elements the callback appends are visited too, and a
  // shrunken array ends the loop early.
  for (size_t i = 0; i < a->items.size(); ++i) {
    // A copy, because the callback may grow the array and move its elements in memory while it
    // runs.
    Value element = a->items[i];
    callback.call({element, Value(static_cast<long long>(i + 1))});
  }
}

Value Value::copy() const {
  // Elements are copied as values, so an array nested in this one is still shared between the
  // original and the copy.
  if (auto a = array()) return Value(a->copy());
  if (auto h = hash()) return Value(h->copy());
  return *this;
}

Value Value::get(const Value& key) const {
  auto h = hash();
  // A value that is no hash and a hash without the key take the same path to the bound error.
  const Value* found = h ? h->find(key) : nullptr;
  if (!found) {
    RaiseBoundError();
    return Value();
  }
  return *found;
}

void Value::put(const Value& key, Value value) const {
  if (auto h = hash()) {
    (*h)[key] = std::move(value);
  } else {
    RaiseBoundError();
  }
}

size_t Value::keyPos(const Value& key) const {
  auto h = hash();
  return h ? h->keyPos(key) : 0;
}

bool Value::contains(const Value& key) const {
  const HashData* h = hash();
  return h != nullptr && h->find(key) != nullptr;
}

Value Value::value(const Value& key, const Value& fallback) const {
  const HashData* h = hash();
  const Value* found = h != nullptr ? h->find(key) : nullptr;
  return found != nullptr ? *found : fallback;
}

const std::vector<std::pair<Value, Value>>& Value::entries() const {
  // Static, so that the reference returned for a value that is no hash stays valid.
  static const std::vector<std::pair<Value, Value>> kNone;
  // The pointer to const selects the const items(). The other overload takes a new layout stamp,
  // which would make a mere read look like a change.
  const HashData* h = hash();
  return h != nullptr ? h->items() : kNone;
}

Value::const_iterator Value::begin() const {
  if (const ArrayData* a = array()) return const_iterator(a->items.data());
  // For a kind without elements, begin() and end() both point at the same empty vector and the
  // range is empty.
  return const_iterator(entries().data());
}

Value::const_iterator Value::end() const {
  if (const ArrayData* a = array()) return const_iterator(a->items.data() + a->items.size());
  const auto& all = entries();
  return const_iterator(all.data() + all.size());
}

// The arguments are moved into the call, so what the callback changes in them does not reach the
// caller; callWith passes the caller's own list.
Value Value::call(Args args) const {
  auto c = callback();
  return c ? (*c)(std::move(args)) : Value();
}

Value Value::callWith(Args& args) const {
  auto c = callback();
  return c ? c->invoke(args) : Value();
}

bool Value::exactEquals(const Value& o) const {
  if (kind() != o.kind()) return false;
  switch (kind()) {
    case Kind::kNil:
      return true;
    case Kind::kText:
      return text() == o.text();
    case Kind::kNumber:
      return number() == o.number();
    case Kind::kDate:
      return date() == o.date();
    case Kind::kLogical:
      return logical() == o.logical();
    case Kind::kArray:
      // Identity of the shared container: two arrays with equal elements are different unless both
      // values point at the same one.
      return array() == o.array();
    case Kind::kHash:
      return hash() == o.hash();
    case Kind::kCallback:
      return callback() == o.callback();
    case Kind::kObject:
      return object() == o.object();
  }
  return false;
}

bool Value::plainEquals(const Value& o) const {
  // The operands are not interchangeable: the left text is tested for beginning with the right
  // one, so "DATE" equals "D" but "D" does not equal "DATE".
  if (isText() && o.isText()) return PlainEquals(text(), o.text());
  return exactEquals(o);
}

int Value::compare(const Value& o) const {
  if (kind() != o.kind()) return static_cast<int>(kind()) < static_cast<int>(o.kind()) ? -1 : 1;
  switch (kind()) {
    case Kind::kText:
      return TextCompare(text(), o.text());
    case Kind::kNumber:
      return number().compare(o.number());
    case Kind::kDate:
      return date().compare(o.date());
    case Kind::kLogical:
      return logical() == o.logical() ? 0 : (logical() ? 1 : -1);
    default:
      // Two NILs, arrays, hashes, callbacks or objects compare as 0 even when they are different
      // containers, so 0 is not proof of equality.
      return 0;
  }
}

// Each operator passes the results of compare() it accepts: "<" takes -1 to -1, "<=" takes -1 to
// 0. With texts such as "DATE" and "D", compare() gives 0 under the prefix rule, so both "<=" and
// ">=" hold.
bool Value::ordered(const Value& o, BaseCode subCode, const char* op, int lo, int hi) const {
  bool comparable = kind() == o.kind() && (isText() || isNumber() || isDate() || isLogical());
  if (!comparable) {
    ArgumentError(subCode, op);
    return false;
  }
  int c = compare(o);
  return c >= lo && c <= hi;
}

Value Value::operator+(const Value& o) const {
  if (isText() && o.isText()) return Value(text() + o.text());
  if (isNumber() && o.isNumber()) return Value(number() + o.number());
  // A date and a number may be added in either order, while operator- accepts a number of days
  // only on the right.
  if (isDate() && o.isNumber()) return Value(date().plusDays(o.asInt()));
  if (isNumber() && o.isDate()) return Value(o.date().plusDays(asInt()));
  return ArgumentError(kBaseArgPlus, "+");
}

Value Value::operator-(const Value& o) const {
  if (isNumber() && o.isNumber()) return Value(number() - o.number());
  if (isDate() && o.isNumber()) return Value(date().plusDays(-o.asInt()));
  if (isDate() && o.isDate()) {
    // An empty date has no distance to another, so the result is 0 days rather than a difference
    // of day numbers.
    if (date().isEmpty() || o.date().isEmpty()) return Value(0);
    return Value(static_cast<long long>(date().dayNumber() - o.date().dayNumber()));
  }
  return ArgumentError(kBaseArgMinus, "-");
}

Value Value::operator*(const Value& o) const {
  if (isNumber() && o.isNumber()) return Value(number() * o.number());
  return ArgumentError(kBaseArgMultiply, "*");
}

Value Value::operator/(const Value& o) const {
  // The kinds come first: number() of a text reads as 0, so a wrong divisor would otherwise be
  // reported as a division by zero.
  if (!isNumber() || !o.isNumber()) return ArgumentError(kBaseArgDivide, "/");
  if (o.number().isZero()) return ZeroDivisor(kBaseZeroDivide, "/");
  return Value(number() / o.number());
}

Value Value::operator%(const Value& o) const {
  if (!isNumber() || !o.isNumber()) return ArgumentError(kBaseArgModulo, "%");
  if (o.number().isZero()) return ZeroDivisor(kBaseZeroModulo, "%");
  return Value(number() % o.number());
}

std::string Value::str() const {
  switch (kind()) {
    case Kind::kText:
      return text();
    case Kind::kNumber:
      return number().str();
    case Kind::kDate:
      return date().display();
    case Kind::kLogical:
      return logical() ? ".T." : ".F.";
    default:
      return "NIL";
  }
}

Value Max(const Value& a, const Value& b) {
  // Without the kind test, compare() would quietly order a number and a date by their kinds.
  if (a.kind() != b.kind() || !(a.isNumber() || a.isDate())) return ArgumentError(kBaseArgMax, "MAX");
  return a.compare(b) >= 0 ? a : b;
}

Value Min(const Value& a, const Value& b) {
  if (a.kind() != b.kind() || !(a.isNumber() || a.isDate())) return ArgumentError(kBaseArgMin, "MIN");
  return a.compare(b) <= 0 ? a : b;
}

Value Int(const Value& n) {
  if (!n.isNumber()) return ArgumentError(kBaseArgInt, "INT");
  return Value(n.number().integerPart());
}

Value Round(const Value& n, int decimals) {
  if (!n.isNumber()) return ArgumentError(kBaseArgRound, "ROUND");
  return Value(n.number().rounded(decimals));
}

void ArrayData::del(size_t index) {
  if (index < 1 || index > items.size()) {
    RaiseBoundError();
    return;
  }
  // The length stays the same: deleting position 2 of A, B, C leaves A, C, NIL.
  items.erase(items.begin() + static_cast<long>(index - 1));
  items.emplace_back();
}

size_t ArrayData::scan(const Value& value) const {
  if (value.isCallback()) {
    // The callback may change the array: re-check the bound on every turn.
    for (size_t i = 0; i < items.size(); ++i) {
      // Copied for the call, since a callback that changes the array could move or destroy the
      // element.
      Value element = items[i];
      if (value.call({element, Value(static_cast<long long>(i + 1))}).logical()) return i + 1;
    }
    return 0;
  }
  // The element is the left operand, so seeking "D" finds an element "DATE", but seeking "DATE"
  // passes over "D".
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].plainEquals(value)) return i + 1;
  return 0;
}

// The predicate is given a reference into the array, so it must not add or remove elements.
size_t ArrayData::scan(const std::function<bool(const Value&)>& pred) const {
  for (size_t i = 0; i < items.size(); ++i)
    if (pred(items[i])) return i + 1;
  return 0;
}

// The sort order of the entries, on which lowerBound depends; every change to it needs the entries
// sorted again. Numbers need a rule of their own against texts because Kind lists text before
// number.
int HashData::compareKeys(const Value& a, const Value& b) const {
  if (a.isText() && b.isText()) {
    if (caseInsensitive_) return CaseInsensitiveCompare(a.text(), b.text());
    // Compares whole texts, not by the prefix rule of Value::compare, under which "D" and "DATE"
    // would fall together as one key.
    int c = a.text().compare(b.text());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  if (a.isNumber() && b.isNumber()) return a.number().compare(b.number());
  // Numbers sort before texts; other kinds by their kind.
  if (a.kind() != b.kind()) return a.isNumber() ? -1 : (b.isNumber() ? 1 : (a.kind() < b.kind() ? -1 : 1));
  return a.compare(b);
}

// Returns the first position whose key is not less than the one sought, or the entry count when
// all are less. Entries before lo are less, those from hi on are not. Seeking 20 in 10, 20, 30:
// mid 1 sets hi to 1, mid 0 sets lo to 1, and the result is 1. Reads the entries as they stand, so
// the caller settles the hash first.
size_t HashData::lowerBound(const Value& key) const {
  size_t lo = 0, hi = items_.size();
  while (lo < hi) {
    size_t mid = (lo + hi) / 2;
    if (compareKeys(items_[mid].first, key) < 0) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}

uint64_t HashData::NewStamp() {
  static std::atomic<uint64_t> next{1};
  // Relaxed order is enough: only the number must be unique across threads, and no other data is
  // published with it.
  return next.fetch_add(1, std::memory_order_relaxed);
}

// items() settles the other hash before the copy; the stamp and the pending fill come from the
// member initializers, giving a new stamp and no fill.
HashData::HashData(const HashData& other) : caseInsensitive_(other.caseInsensitive_), items_(other.items()) {}

HashData& HashData::operator=(const HashData& other) {
  if (this != &other) {
    other.settle();
    // Cleared before the call, so that anything forget() does with this hash cannot start the fill
    // being dropped.
    if (pending_ != nullptr) std::exchange(pending_, nullptr)->forget(*this);
    caseInsensitive_ = other.caseInsensitive_;
    items_ = other.items_;
    stamp_ = NewStamp();
  }
  return *this;
}

HashData::~HashData() {
  // The fill may still refer to this hash and must learn that it is going away, or it could later
  // write to a destroyed object.
  if (pending_ != nullptr) pending_->forget(*this);
}

void HashData::setPending(PendingFill& fill) {
  // Must come before settle(), which would otherwise run the very fill that is being marked again.
  if (pending_ == &fill) return;
  settle();
  pending_ = &fill;
}

// Expects a pending fill; settle() tests for one before calling.
void HashData::fillPending() const {
  // The hash is no longer pending while the fill writes, so its own accesses
  // do not fill again. Pending hashes are made by make_shared like every
  // other, never defined const, so writing through this one is sound.
  PendingFill* fill = std::exchange(pending_, nullptr);
  fill->fill(const_cast<HashData&>(*this));
}

void HashData::setCaseInsensitive(bool on) {
  settle();
  stamp_ = NewStamp();
  caseInsensitive_ = on;
  std::vector<std::pair<Value, Value>> old = std::move(items_);
  // A moved-from vector has no guaranteed content, so it is emptied before the entries go back in.
  items_.clear();
  // Each entry is inserted anew under the new rule. Keys that now count as equal merge: with "AB"
  // and "Ab" made case-insensitive, "AB" comes first and keeps its spelling, and the value of "Ab"
  // replaces its own.
  for (auto& [k, v] : old) (*this)[k] = std::move(v);
}

size_t HashData::keyPos(const Value& key) const {
  // Must precede the search, which would miss entries still due.
  settle();
  size_t i = lowerBound(key);
  // lowerBound gives only the place where the key belongs, so the entry there must still be
  // compared. The result counts from 1 to leave 0 for an absent key.
  return i < items_.size() && compareKeys(items_[i].first, key) == 0 ? i + 1 : 0;
}

Value* HashData::find(const Value& key) {
  size_t pos = keyPos(key);
  return pos ? &items_[pos - 1].second : nullptr;
}

const Value* HashData::find(const Value& key) const {
  size_t pos = keyPos(key);
  return pos ? &items_[pos - 1].second : nullptr;
}

Value& HashData::operator[](const Value& key) {
  settle();
  size_t i = lowerBound(key);
  // An existing entry stays where it is, so the stamp is kept and addresses found earlier remain
  // valid.
  if (i < items_.size() && compareKeys(items_[i].first, key) == 0) return items_[i].second;
  stamp_ = NewStamp();
  // Inserting at the lower bound keeps the order; the entries behind it shift and the vector may
  // reallocate, hence the new stamp.
  return items_.insert(items_.begin() + static_cast<long>(i), {key, Value()})->second;
}

void HashData::erase(const Value& key) {
  size_t pos = keyPos(key);
  // Erasing an absent key moves nothing and leaves the stamp alone.
  if (pos == 0) return;
  stamp_ = NewStamp();
  items_.erase(items_.begin() + static_cast<long>(pos - 1));
}

}  // namespace quellar

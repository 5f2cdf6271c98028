// Reading the arguments of a call and the values assigned to members, as an
// automation server converts them; a wrong count or kind refuses the call.
#pragma once

#include <cstdint>
#include <string>

#include "quellar/core/value.h"

namespace quellar::platform::automation::detail {

/// The arguments of one call; NIL arguments at the end count as omitted.
class Arguments {
 public:
  /// Refuses kBadParamCount when more than `maximum` are given.
  Arguments(const Args& args, size_t maximum);

  bool given(size_t index) const { return index < args_.size() && !args_[index].isNil(); }
  /// The argument, refusing kParamNotOptional when it is omitted.
  const Value& required(size_t index) const;

 private:
  const Args& args_;
};

/// A number or logical (true is -1) as a double; else kTypeMismatch.
double AsNumber(const Value& v);
/// AsNumber rounded to a whole number, halves to even.
int64_t AsWhole(const Value& v);
/// A logical, or a number (true when not 0); else kTypeMismatch.
bool AsLogical(const Value& v);
/// A text; else kTypeMismatch.
const std::string& AsText(const Value& v);

}  // namespace quellar::platform::automation::detail

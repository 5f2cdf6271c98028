/*
 * Checks and converts call arguments; each mismatch leaves through Refuse, which does not return,
 * so callers use the results unchecked.
 */
#include "quellar/platform/automation/detail/arguments.h"

#include <cmath>

#include "quellar/platform/automation/detail/refusal.h"

namespace quellar::platform::automation::detail {

Arguments::Arguments(const Args& args, size_t maximum) : args_(args) {
  // Just trailing NILs are dropped: {1, NIL} counts as one, {NIL, 1} as two.
  size_t count = args.size();
  while (count > 0 && args[count - 1].isNil()) --count;
  if (count > maximum) Refuse(Result::kBadParamCount);
}

const Value& Arguments::required(size_t index) const {
  if (!given(index)) Refuse(Result::kParamNotOptional);
  return args_[index];
}

double AsNumber(const Value& v) {
  if (v.isNumber()) return v.asDouble();
  if (v.isLogical()) return v.logical() ? -1 : 0;
  Refuse(Result::kTypeMismatch);
}

int64_t AsWhole(const Value& v) {
  const double n = AsNumber(v);
  // The bound lies below 2^53, where doubles still hold every whole number exactly, and keeps NaN
  // and infinities from the cast.
  if (!std::isfinite(n) || std::fabs(n) > 9e15) Refuse(Result::kOverflow);
  return static_cast<int64_t>(std::nearbyint(n));
}

bool AsLogical(const Value& v) {
  if (v.isLogical()) return v.logical();
  if (v.isNumber()) return v.asDouble() != 0;
  Refuse(Result::kTypeMismatch);
}

// The reference points into `v`, which must outlive its use.
const std::string& AsText(const Value& v) {
  if (!v.isText()) Refuse(Result::kTypeMismatch);
  return v.text();
}

}  // namespace quellar::platform::automation::detail

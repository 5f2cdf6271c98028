// The alias draw. The generator is seeded once per process from the system's
// entropy source, so two runs do not repeat each other's aliases.
#include "quellar/export/detail/dbf_alias.h"

#include <cstdio>
#include <random>

#include "quellar/core/value.h"

namespace quellar::exporting::detail {

std::string AliasForDraw(double draw) {
  const Value whole = Round(Round(Value::Real(draw, 2), 2), 0);
  char digits[24];
  std::snprintf(digits, sizeof digits, "%04lld", static_cast<long long>(whole.asInt()));
  return std::string("TEMP") + digits;
}

std::string DrawAlias() {
  static std::mt19937_64 generator{std::random_device{}()};
  std::uniform_real_distribution<double> uniform(100.0, 999.0);
  return AliasForDraw(uniform(generator));
}

}  // namespace quellar::exporting::detail

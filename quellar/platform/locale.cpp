#include "quellar/platform/locale.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <initializer_list>

namespace quellar::platform {
namespace {

// The locale name that POSIX's lookup order gives for one category.
std::string EnvironmentLocale(const char* category_variable) {
  for (const char* variable : {"LC_ALL", category_variable, "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return value;
  }
  return "C";
}

}  // namespace

NumberSeparators UserNumberSeparators() {
  NumberSeparators separators;
  // A locale object of its own: setlocale would change how the whole
  // process formats and reads numbers.
  const std::string name = EnvironmentLocale("LC_NUMERIC");
  if (const locale_t numeric = ::newlocale(LC_NUMERIC_MASK, name.c_str(), locale_t{})) {
    separators.decimal = ::nl_langinfo_l(RADIXCHAR, numeric);
    separators.thousands = ::nl_langinfo_l(THOUSEP, numeric);
    ::freelocale(numeric);
  }
  if (separators.decimal.empty()) separators.decimal = ".";
  // A number format needs a thousands separator that differs from the
  // decimal one.
  if (separators.thousands.empty()) separators.thousands = separators.decimal == "," ? "." : ",";
  return separators;
}

std::string UserLanguageTag() {
  const std::string name = EnvironmentLocale("LC_MESSAGES");
  return name.substr(0, name.find_first_of(".@"));
}

}  // namespace quellar::platform

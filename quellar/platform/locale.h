// The user's number separators and language, read from the environment's
// locale without touching the process's own locale or number formatting.
#pragma once

#include <string>

namespace quellar::platform {

struct NumberSeparators {
  std::string decimal;
  std::string thousands;
  friend bool operator==(const NumberSeparators&, const NumberSeparators&) = default;
};

/// The separators of the locale that the environment names for numbers:
/// LC_ALL, else LC_NUMERIC, else LANG, else C. A locale that is not
/// installed counts as C. Where the locale gives no separator, as C and
/// POSIX give no thousands separator, the English one stands in: "." for
/// the decimal, and "," for thousands (or "." when the decimal is ",").
NumberSeparators UserNumberSeparators();

/// The language and territory of the locale that the environment names for
/// messages (LC_ALL, else LC_MESSAGES, else LANG, else C), without its
/// codeset and modifier: "de_DE" for `de_DE.UTF-8@euro`, "C" for C.UTF-8. It
/// need not be installed.
std::string UserLanguageTag();

}  // namespace quellar::platform

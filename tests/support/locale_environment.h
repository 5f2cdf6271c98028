// The locale variables of the environment set for one test case and put
// back afterwards, and whether a locale is installed.
#pragma once

#include <locale.h>

#include <cstdlib>
#include <map>
#include <string>

namespace quellar::test {

/// Unsets the locale variables when made and restores them when destroyed.
class LocaleEnvironment {
 public:
  LocaleEnvironment() {
    for (const char* name : kVariables) {
      if (const char* value = std::getenv(name)) saved_[name] = value;
      ::unsetenv(name);
    }
  }
  ~LocaleEnvironment() {
    for (const char* name : kVariables) {
      if (auto it = saved_.find(name); it != saved_.end()) {
        ::setenv(name, it->second.c_str(), 1);
      } else {
        ::unsetenv(name);
      }
    }
  }
  LocaleEnvironment(const LocaleEnvironment&) = delete;
  LocaleEnvironment& operator=(const LocaleEnvironment&) = delete;

  /// Sets one variable; an empty value leaves it unset.
  void Set(const char* name, const std::string& value) {
    if (!value.empty()) ::setenv(name, value.c_str(), 1);
  }

 private:
  static constexpr const char* kVariables[] = {"LC_ALL", "LC_NUMERIC", "LC_MESSAGES", "LANG", "LOCPATH"};
  std::map<std::string, std::string> saved_;
};

/// Whether the C library can load the locale `name`.
inline bool LocaleInstalled(const char* name) {
  const locale_t locale = ::newlocale(LC_ALL_MASK, name, locale_t{});
  if (locale == locale_t{}) return false;
  ::freelocale(locale);
  return true;
}

}  // namespace quellar::test

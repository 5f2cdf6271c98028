// Puts the three process-wide library settings back as a test found them.
#pragma once

#include "quellar/core/settings.h"

namespace quellar::coretest {

class SettingsGuard {
 public:
  SettingsGuard() : caseSensitive_(Q_SETCASESENSITIVE()), padRight_(Q_SETPADRIGHT()), logical_(Q_LOGICALVALUE()) {}
  ~SettingsGuard() {
    Q_SETCASESENSITIVE(Value(caseSensitive_));
    Q_SETPADRIGHT(Value(padRight_));
    Q_LOGICALVALUE(Value(logical_));
  }
  SettingsGuard(const SettingsGuard&) = delete;
  SettingsGuard& operator=(const SettingsGuard&) = delete;

 private:
  bool caseSensitive_, padRight_, logical_;
};

}  // namespace quellar::coretest

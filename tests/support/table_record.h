// The error record that the table layer raises, as the tables of its errors
// give it, for the suites that check its reports (the table layer's and the
// DBF export's).
#pragma once

#include <string>

#include "quellar/core/error.h"

namespace quellar::test {

inline ErrorRecord TableRecord(const char* subsystem, int code, const char* description, std::string operation,
                               std::string fileName, int osCode, bool canRetry, bool canDefault,
                               ErrorKind kind = ErrorKind::kOther) {
  ErrorRecord r;
  r.subsystem = subsystem;
  r.subCode = code;
  r.description = description;
  r.operation = std::move(operation);
  r.fileName = std::move(fileName);
  r.osCode = osCode;
  r.canRetry = canRetry;
  r.canDefault = canDefault;
  r.kind = kind;
  return r;
}

}  // namespace quellar::test

// Whole error records that the value layer raises, spelled out once for the
// core suites.
#pragma once

#include <string>

#include "quellar/core/error.h"

namespace quellar::coretest {

inline ErrorRecord BaseRecord(int subCode, std::string description, std::string operation) {
  ErrorRecord r;
  r.subsystem = "BASE";
  r.subCode = subCode;
  r.description = std::move(description);
  r.operation = std::move(operation);
  return r;
}

inline ErrorRecord BoundRecord() { return BaseRecord(1132, "Bound error", "array access"); }

inline ErrorRecord ArgumentRecord(int subCode, std::string operation) {
  return BaseRecord(subCode, "Argument error", std::move(operation));
}

inline ErrorRecord ZeroDivisorRecord(int subCode, std::string operation) {
  ErrorRecord r = BaseRecord(subCode, "Zero divisor", std::move(operation));
  r.canSubstitute = true;
  r.kind = ErrorKind::kZeroDivision;
  return r;
}

}  // namespace quellar::coretest

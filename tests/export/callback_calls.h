// The calls of an export driver's progress callbacks, recorded for the
// export workers' tests.
#pragma once

#include <string>
#include <vector>

#include "quellar/core/value.h"
#include "quellar/export/export.h"

namespace quellar::test {

/// One call of a progress callback: which one, and its arguments.
struct CallbackCall {
  std::string callback;  ///< "start", "row" or "end"
  Args args;
};

/// Sets all three callbacks of the driver to append their calls to `calls`.
inline void RecordCallbacks(TQuellarExport& exporter, std::vector<CallbackCall>& calls) {
  auto recorder = [&calls](const char* name) {
    return Value::NewCallback([&calls, name](Args& args) {
      calls.push_back({name, args});
      return Value();
    });
  };
  exporter.bOnStart = recorder("start");
  exporter.bOnRow = recorder("row");
  exporter.bOnEnd = recorder("end");
}

}  // namespace quellar::test

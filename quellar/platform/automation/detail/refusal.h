// How the object model refuses a call: code deep inside it throws a Refusal,
// and the member boundary (automation_object.h) turns it into the last result
// and the error record. No Refusal leaves the automation layer.
#pragma once

#include <string>
#include <string_view>

#include "quellar/core/value.h"
#include "quellar/platform/automation/result.h"

namespace quellar::platform::automation::detail {

struct Refusal {
  Result code;
  std::string reason;  ///< the application's explanation, kept for kException
};

/// Abandons the current call with `code`.
[[noreturn]] void Refuse(Result code, std::string reason = {});

/// The application refuses the call and says why (kException).
[[noreturn]] void Decline(std::string reason);

/// Records the result of a call.
void SetLastResult(Result code, std::string reason = {});

/// Records a successful call.
inline void Succeed() { SetLastResult(Result::kOk); }

/// Records the refusal as the last result and raises the record with the
/// operation "<class>.<member>"; yields NIL for a handler that returns.
Value Report(const Refusal& refusal, std::string_view operation);

}  // namespace quellar::platform::automation::detail

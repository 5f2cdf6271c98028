/*
 * Builds the error record for a base code and the operation that raised it, keeping no state
 * between calls. Codes with a description of their own return inside the switch; the others break
 * out to the shared argument error.
 */
#include "quellar/core/base_errors.h"

#include <utility>

namespace quellar {

ErrorRecord BaseErrorRecord(BaseCode code, std::string operation) {
  switch (code) {
    case kBaseNoEscape:
      // Members not named here, such as canSubstitute, take the defaults of ErrorRecord.
      return {.subsystem = "BASE",
              .subCode = code,
              .description = "Escape function not available",
              .operation = std::move(operation)};
    case kBaseMessageNotFound:
    case kBaseAssignNotFound:
      return {
          .subsystem = "BASE", .subCode = code, .description = "Message not found", .operation = std::move(operation)};
    case kBaseBound:
      return {.subsystem = "BASE", .subCode = code, .description = "Bound error", .operation = std::move(operation)};
    case kBaseZeroDivide:
    case kBaseZeroModulo:
      // The operation goes on with 0 when the handler asks for a substitute.
      return {.subsystem = "BASE",
              .subCode = code,
              .description = "Zero divisor",
              .operation = std::move(operation),
              .canSubstitute = true,
              .kind = ErrorKind::kZeroDivision};
    // Listed singly with no default label, so compilers that warn of unhandled enumerators can
    // flag a newly added code.
    case kBaseArgLess:
    case kBaseArgLessEqual:
    case kBaseArgGreater:
    case kBaseArgGreaterEqual:
    case kBaseArgPlus:
    case kBaseArgMinus:
    case kBaseArgMultiply:
    case kBaseArgDivide:
    case kBaseArgModulo:
    case kBaseArgInt:
    case kBaseArgMin:
    case kBaseArgMax:
    case kBaseArgRound:
    case kBaseArgAppend:
    case kBaseArgEval:
    case kBaseArgResize:
    case kBaseArgDelete:
    case kBaseArgScan:
      break;
  }
  // A cast integer matching no case also ends here, so the function returns a record for it too.
  return {.subsystem = "BASE", .subCode = code, .description = "Argument error", .operation = std::move(operation)};
}

}  // namespace quellar

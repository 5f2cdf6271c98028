// The "BASE" error records that the value layer and object dispatch raise:
// their subcodes, and the one factory that gives each code its description
// and what a handler may answer.
#pragma once

#include <string>

#include "quellar/core/error.h"

namespace quellar {

/// Subcodes of the "BASE" records, with the description and operation of each.
enum BaseCode : int {
  kBaseNoEscape = 1001,         ///< "Escape function not available", "CLIPVALUE2SQL"
  kBaseMessageNotFound = 1004,  ///< "Message not found", class and name read or called
  kBaseAssignNotFound = 1005,   ///< "Message not found", class and name assigned
  kBaseArgLess = 1073,          ///< "Argument error", "<"
  kBaseArgLessEqual = 1074,     ///< "Argument error", "<="
  kBaseArgGreater = 1075,       ///< "Argument error", ">"
  kBaseArgGreaterEqual = 1076,  ///< "Argument error", ">="
  kBaseArgPlus = 1081,          ///< "Argument error", "+"
  kBaseArgMinus = 1082,         ///< "Argument error", "-"
  kBaseArgMultiply = 1083,      ///< "Argument error", "*"
  kBaseArgDivide = 1084,        ///< "Argument error", "/"
  kBaseArgModulo = 1085,        ///< "Argument error", "%"
  kBaseArgInt = 1090,           ///< "Argument error", "INT"
  kBaseArgMin = 1092,           ///< "Argument error", "MIN"
  kBaseArgMax = 1093,           ///< "Argument error", "MAX"
  kBaseArgRound = 1094,         ///< "Argument error", "ROUND"
  kBaseArgAppend = 1123,        ///< "Argument error", "AADD" (append to a non-array)
  kBaseBound = 1132,            ///< "Bound error", "array access": absent key, bad index, not an array or hash
  kBaseZeroDivide = 1340,       ///< "Zero divisor", "/" (allows a substitute result: 0)
  kBaseZeroModulo = 1341,       ///< "Zero divisor", "%" (allows a substitute result: 0)
  kBaseArgEval = 2017,          ///< "Argument error", "AEVAL"
  kBaseArgResize = 2023,        ///< "Argument error", "ASIZE"
  kBaseArgDelete = 2024,        ///< "Argument error", "ADEL"
  kBaseArgScan = 2025,          ///< "Argument error", "ASCAN"
};

/// The record of `code` raised by `operation`: "Argument error", "Bound
/// error", "Message not found", "Escape function not available", or "Zero
/// divisor", which allows a substitute result.
ErrorRecord BaseErrorRecord(BaseCode code, std::string operation);

}  // namespace quellar

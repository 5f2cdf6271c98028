// CLIPVALUE2SQL: a value as SQL literal text, its escaped renderings going
// through the client library's escape.
#pragma once

#include <string>

#include "quellar/core/value.h"

namespace quellar {

/// SQL literal of a value by type letter ("N", "I", "D", "C", "M", "B", "L",
/// "T"; default: the value's own kind letter), by the rules of SqlLiteral
/// (quellar/core/sql_text.h). Quote flag default true, not-null flag default false.
/// Texts are trimmed, not escaped, except "B" and a timestamp's text, which
/// are escaped as VAL2ESCAPE escapes them.
std::string CLIPVALUE2SQL(const Value& value, const Value& type = Value(), const Value& quote = Value(),
                          const Value& notNull = Value());

}  // namespace quellar

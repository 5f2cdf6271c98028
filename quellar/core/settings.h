// The library's three process-wide settings and the name normalizer applied
// to database, table, index, engine and column names.
#pragma once

#include <string>
#include <string_view>

#include "quellar/core/value.h"

namespace quellar {

// Each returns the value in force when called; it stores a new value only
// when called with exactly one argument that is a logical.
bool Q_SETCASESENSITIVE(const Args& args = {});  ///< initially false
bool Q_SETPADRIGHT(const Args& args = {});       ///< initially true
bool Q_LOGICALVALUE(const Args& args = {});      ///< initially true
inline bool Q_SETCASESENSITIVE(const Value& v) { return Q_SETCASESENSITIVE(Args{v}); }
inline bool Q_SETPADRIGHT(const Value& v) { return Q_SETPADRIGHT(Args{v}); }
inline bool Q_LOGICALVALUE(const Value& v) { return Q_LOGICALVALUE(Args{v}); }

/// The name trimmed of blanks at both ends, lower-cased unless case
/// sensitivity is on.
std::string Q_LOWERCASE(std::string_view name);

}  // namespace quellar

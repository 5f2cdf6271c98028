// Checks and pieces of a table definition made from a column list: entries
// of (name, type letter, length, decimals, not-null flag, default value).
#pragma once

#include <string>

#include "quellar/core/value.h"

namespace quellar {

/// The internal error code of the first entry that has fewer than 6 elements
/// (9001) or whose not-null element is neither NIL nor a logical (9002); NIL
/// when every entry passes.
Value VERIFYSTRUCTURE(const Value& columns);

/// " NOT NULL " when the entry's not-null element is true, or when its
/// normalized name is the primary-key or the auto-increment column (as
/// given); else "".
std::string FNOTNULL(const Value& entry, const Value& primaryKey, const Value& autoIncrement);

/// The entry's name is the given column name (normalized, not empty).
bool IsColumn(const Value& entry, const std::string& name);

}  // namespace quellar

// The join rule of the clause model: a SELECT statement built from its column
// list, table list and clause texts. Used by the query object and by the
// server object's statement builders.
#pragma once

#include <string>

#include "core/value.h"

namespace quellar {

/// "SELECT " + columns (each through Q_LOWERCASE, ", "-joined; "*" when none),
/// then " FROM ", " WHERE ", " GROUP BY " (+ " WITH ROLLUP" when rollup is
/// true), " HAVING ", " ORDER BY " and " LIMIT " for each part that is not
/// empty. Table names pass through Q_LOWERCASE; clause texts stay unchanged.
std::string BUILDQUERY(const Value& columns = {}, const Value& tables = {}, const Value& where = {},
                       const Value& group = {}, const Value& having = {}, const Value& order = {},
                       const Value& limit = {}, const Value& rollup = {});

}  // namespace quellar

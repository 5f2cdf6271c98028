// The join rule of the clause model: a SELECT statement built from its column
// list, table list and clause texts. Used by the query object and by the
// server object's statement builders.
#pragma once

#include <string>

#include "core/value.h"

namespace quellar {

/// "SELECT " + columns (each trimmed of blanks and through Q_LOWERCASE,
/// ", "-joined; "*" when none), then " FROM " + tables (the same way),
/// " WHERE ", " GROUP BY " (+ " WITH ROLLUP" when rollup is true),
/// " HAVING ", " ORDER BY " and " LIMIT " for each part that is not empty.
/// Clause texts stay unchanged. The normalizer lower-cases names only:
/// quoted texts, backquoted names and comments keep their bytes, read with
/// and without backslash escapes (either SQL mode). A part that ends in a
/// "-- " or "#" comment gets a line break, so that what follows it is not
/// read as comment.
std::string BUILDQUERY(const Value& columns = {}, const Value& tables = {}, const Value& where = {},
                       const Value& group = {}, const Value& having = {}, const Value& order = {},
                       const Value& limit = {}, const Value& rollup = {});

}  // namespace quellar

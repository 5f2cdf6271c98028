// The join rule of the clause model: a SELECT statement built from its column
// list, table list and clause texts. Used by the query object and by the
// server object's statement builders.
#pragma once

#include <string>

#include "quellar/core/value.h"
#include "quellar/query/kept_clauses.h"

namespace quellar {

/// "SELECT " + columns (", "-joined; "*" when none), then " FROM " + tables
/// (", "-joined), " WHERE ", " GROUP BY " (+ " WITH ROLLUP" when rollup is
/// true), " HAVING ", " ORDER BY " and " LIMIT " for each part that is not
/// empty. Every entry is trimmed of blanks. A column entry that is a bare
/// name (one unquoted word) passes through Q_LOWERCASE: no server tells
/// column names apart by case. Every other entry, and every table entry, is
/// kept as written, with its table names, aliases and qualifiers, whose case
/// a server may tell apart (lower_case_table_names=0): the statement names
/// the same tables on every server. Clause texts stay unchanged. A part
/// that ends in a "-- " or "#" comment gets a line break, so that what
/// follows it is not read as comment.
std::string BUILDQUERY(const Value& columns = {}, const Value& tables = {}, const Value& where = {},
                       const Value& group = {}, const Value& having = {}, const Value& order = {},
                       const Value& limit = {}, const Value& rollup = {});

/// The join rule with the kept clauses in their places, each after a blank
/// (and closed like a part when it ends in a line comment): the first INTO
/// after the column list, WINDOW after HAVING, and after LIMIT the second
/// INTO, the lock clause and the last INTO. BUILDQUERY is this with none.
std::string JoinClauses(const Value& columns, const Value& tables, const Value& where, const Value& group,
                        const Value& having, const Value& order, const Value& limit, const Value& rollup,
                        const KeptClauses& kept);

/// Every entry of a name list trimmed and through Q_LOWERCASE, but for its
/// quoted texts, backquoted names and comments, which keep their bytes
/// (read with and without backslash escapes, either SQL mode). The server
/// object's statement builders normalize the names a caller gives them so;
/// a value that is no list is returned as it is.
Value LowerCaseNames(const Value& list);

}  // namespace quellar

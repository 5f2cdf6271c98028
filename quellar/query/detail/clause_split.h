// A statement split into the clause texts of the clause model, for the
// query's split (BuildDatas) and for telling whether a clause change or a
// Refresh may rebuild the statement from the model.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quellar/query/query.h"

namespace quellar::query::detail {

/// The clause texts of a statement that the model can hold, each without its
/// keywords and trimmed of space (a closing line comment keeps its line
/// break). A clause that the statement lacks is absent.
struct StatementClauses {
  std::vector<std::string> columns;                ///< the SELECT list cut at its top-level commas, blanks kept
  std::optional<std::vector<std::string>> tables;  ///< the FROM list, cut the same way
  std::optional<std::string> where, group, having, order, limit;
  KeptClauses kept;  ///< INTO, WINDOW and lock clause, each with its keywords
};

/// The clauses of `statement`, or none when the model cannot hold it: it
/// leaves a quote, comment or parenthesis unbalanced; it holds an
/// executable comment (/*! */, /*M! */), which is code to the server; its
/// first word (past comments) is not SELECT; another SELECT, a UNION,
/// INTERSECT or EXCEPT, or a second statement after a ";" stands at its top
/// level; its clauses are repeated (INTO among them) or out of the order in
/// which the join writes them; or a clause is empty. Keywords count only at
/// the top level: outside quoted texts, backquoted names, comments and
/// parentheses, and not after a "." (a qualified name such as t.order).
/// DESC and ASC stay in the clause they follow. An index hint (USE, IGNORE
/// or FORCE INDEX or KEY, with FOR JOIN, FOR ORDER BY or FOR GROUP BY) is
/// part of the table it follows. WINDOW starts a clause only as WINDOW name
/// AS (...), being a name elsewhere; FOR starts a lock clause only before
/// UPDATE or SHARE, LOCK only before IN.
std::optional<StatementClauses> SplitStatement(std::string_view statement, bool backslashEscapes);

/// Whether the query's connection reads a backslash inside a quoted text as
/// an escape: the server's default, off under the NO_BACKSLASH_ESCAPES SQL
/// mode. Without a connection, the default.
bool BackslashEscapes(const TQuellarQry& query);

}  // namespace quellar::query::detail

/*
 * Makes the SQL literal of a value when no connection is at hand, by giving SqlLiteral the
 * connectionless escape.
 */
#include "client/sql_literal.h"

#include "client/detail/connectionless_escape.h"
#include "core/sql_text.h"

namespace quellar {
inline namespace client {

std::string CLIPVALUE2SQL(const Value& value, const Value& type, const Value& quote, const Value& notNull) {
  return SqlLiteral(value, type, quote, notNull, detail::EscapeWithoutConnection);
}

}  // namespace client
}  // namespace quellar

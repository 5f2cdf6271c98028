/*
 * Takes no connection handle: SqlLiteral does the rendering and receives the escape function to
 * call as an argument.
 */
#include "quellar/client/sql_literal.h"

#include "quellar/client/detail/connectionless_escape.h"
#include "quellar/core/sql_text.h"

namespace quellar {

std::string CLIPVALUE2SQL(const Value& value, const Value& type, const Value& quote, const Value& notNull) {
  return SqlLiteral(value, type, quote, notNull, client::detail::EscapeWithoutConnection);
}

}  // namespace quellar

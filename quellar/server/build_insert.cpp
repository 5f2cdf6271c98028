// The INSERT statement of a row, escaped without a connection.
#include "quellar/server/build_insert.h"

#include "quellar/client/escape.h"
#include "quellar/server/detail/row_statement.h"

namespace quellar {

std::string BUILDINSERT(const Value& table, const Value& fields, const Value& values, const Value& noEscape) {
  const bool escape = !(noEscape.isLogical() && noEscape.logical());
  return server::detail::InsertStatement(
      table, fields, values, escape ? server::detail::TextEscape(VAL2ESCAPE) : server::detail::TextEscape());
}

}  // namespace quellar

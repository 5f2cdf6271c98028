// A blank row for an insert: every field set from its column's default in
// the query's one table, and append mode on.
#include <utility>

#include "quellar/core/settings.h"
#include "quellar/core/sql_text.h"
#include "quellar/core/text.h"
#include "quellar/query/column.h"
#include "quellar/query/detail/editing_defaults.h"
#include "quellar/query/query.h"
#include "quellar/server/server.h"

namespace quellar {
namespace {

// The blank value of a field by its type letter, from the column's default
// text ("" when it has none).
Value BlankValue(const Column& column, const std::string& defaultText, size_t width) {
  switch (column.letter.empty() ? ' ' : column.letter[0]) {
    case 'M':
      return Value(defaultText);
    case 'C':
      return Value(defaultText.size() < width ? PadR(defaultText, width) : defaultText);
    case 'N':
    case 'I':
      return Value(Number::FromText(defaultText, true));
    case 'L':
      // Any value but 0 is true, as a cell of the column reads (a TINYINT
      // default of 5, a BIT default printed as its decimal value).
      return Value(!Number::FromText(defaultText).isZero());
    case 'D':
      return SQLDATE2CLIP(std::string_view(defaultText));
    default:
      return Value();
  }
}

}  // namespace

Value TQuellarQry::GetBlankRow(const Value& rowObject) {
  if (RefusedForwardOnly("GetBlankRow")) return Value();
  if (!IsSingleTable()) {
    RaiseInternal(kErrBlankRowTables);
    return Value();
  }
  // The query's own descriptors carry no defaults: they come from the table,
  // named as the statement names it (a server may tell names apart by case).
  // Without them (the catalog could not be read, which is reported) there is
  // no blank row, and the buffers and append mode stay as they were.
  std::map<std::string, query::detail::ColumnDefault> defaults;
  if (auto srv = oServer.lock(); srv && nFCount > 0) {
    auto read = query::detail::TableDefaults(*srv, aTables.at(1).text());
    if (!read) return Value();
    defaults = std::move(*read);
  }
  oRow = Value();
  lAppend = true;
  bufferRow_.reset();  // the buffers hold no row of the result from here on
  putBackCells_.reset();
  const bool padRight = Q_SETPADRIGHT();
  serverFilled_.clear();
  for (int64_t p = 1; p <= nFCount; ++p) {
    const Column* column = ColumnAt(p);
    if (!column) break;
    auto found = defaults.find(column->name);
    const query::detail::ColumnDefault blank = found != defaults.end() ? found->second : query::detail::ColumnDefault();
    Value value = BlankValue(*column, blank.text, PaddingWidth(*column, padRight));
    if (blank.serverFills) serverFilled_[column->name] = value;
    SetData(Value(static_cast<long long>(p)), value);
  }
  if (!rowObject.isLogical() || rowObject.logical()) oRow = GetRowObj();
  return oRow;
}

}  // namespace quellar

// A blank row for an insert: every field set from its column's default in
// the query's one table, and append mode on.
#include "core/settings.h"
#include "core/sql_text.h"
#include "core/text.h"
#include "query/detail/column.h"
#include "query/detail/editing_defaults.h"
#include "query/query.h"
#include "server/server.h"

namespace quellar {
namespace {

// The blank value of a field by its type letter, from the column's default
// text ("" when it has none).
Value BlankValue(const detail::Column& column, const std::string& defaultText, size_t width) {
  switch (column.letter.empty() ? ' ' : column.letter[0]) {
    case 'M':
      return Value(defaultText);
    case 'C':
      return Value(defaultText.size() < width ? PadR(defaultText, width) : defaultText);
    case 'N':
    case 'I':
      return Value(Number::FromText(defaultText, true));
    case 'L':
      return Value(defaultText == "1");
    case 'D':
      return SQLDATE2CLIP(std::string_view(defaultText));
    default:
      return Value();
  }
}

}  // namespace

Value TQuellarQry::GetBlankRow(const Value& rowObject) {
  if (!IsSingleTable()) {
    RaiseInternal(kErrBlankRowTables);
    return Value();
  }
  oRow = Value();
  lAppend = true;
  // The query's own descriptors carry no defaults: they come from the table.
  std::map<std::string, std::string> defaults;
  if (auto srv = oServer.lock(); srv && nFCount > 0)
    defaults = detail::TableDefaults(*srv, Q_LOWERCASE(aTables.at(1).text()));
  const bool padRight = Q_SETPADRIGHT();
  for (int64_t p = 1; p <= nFCount; ++p) {
    const detail::Column* column = ColumnAt(p);
    if (!column) break;
    auto found = defaults.find(column->name);
    const std::string& defaultText = found != defaults.end() ? found->second : std::string();
    SetData(Value(static_cast<long long>(p)),
            BlankValue(*column, defaultText, detail::PaddingWidth(*column, padRight)));
  }
  if (!rowObject.isLogical() || rowObject.logical()) oRow = GetRowObj();
  return oRow;
}

}  // namespace quellar

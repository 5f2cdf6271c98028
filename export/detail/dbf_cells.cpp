#include "export/detail/dbf_cells.h"

#include "core/text.h"
#include "table/work_areas.h"

namespace quellar {
inline namespace exporting {
namespace detail {

void DbfCellSources::find(const PendingRow& row, bool caseInsensitive) {
  const std::vector<Column>& described = row.columns();
  sources_.assign(columns_.size(), kNone);
  for (size_t i = 0; i < columns_.size(); ++i) {
    const std::string& key = columns_[i].value.key();
    for (size_t c = 0; c < described.size(); ++c) {
      const std::string& own = described[c].row.key();
      if (caseInsensitive ? CaseInsensitiveEquals(own, key) : own == key) sources_[i] = c;
    }
  }
  build_ = row.columnsBuild();
  caseInsensitive_ = caseInsensitive;
}

void StoreFromCell(size_t position, const PendingRow& row, size_t source, bool memoField) {
  const std::string_view cell = row.cell(source);
  switch (row.columns()[source].rule) {
    case CellRule::kMemo:
      // The typed value is the cell's text itself.
      table::StoreText(position, cell);
      return;
    case CellRule::kText:
      // Typed, the text is padded with blanks: a C field cuts or pads it
      // with blanks either way, and fields of other types refuse any text
      // alike; only a memo keeps the blanks.
      if (memoField) break;
      table::StoreText(position, cell);
      return;
    case CellRule::kNumber:
      if (table::StoreNumberText(position, cell)) return;
      break;
    default:
      break;
  }
  table::Store(position, row.typed(source));
}

}  // namespace detail
}  // namespace exporting
}  // namespace quellar

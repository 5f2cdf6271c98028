#include "export/detail/dbf_cells.h"

#include <optional>
#include <string_view>

#include "core/text.h"
#include "table/work_areas.h"

namespace quellar {
inline namespace exporting {
namespace detail {
namespace {

constexpr size_t kDateCellSize = 10;

// Whether an integer text (an optional "-" and digits) is not 0; nothing
// for any other text.
std::optional<bool> IntegerIsNonZero(std::string_view text) {
  const size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
  if (start == text.size()) return std::nullopt;
  bool nonZero = false;
  for (size_t at = start; at < text.size(); ++at) {
    if (text[at] < '0' || text[at] > '9') return std::nullopt;
    nonZero = nonZero || text[at] != '0';
  }
  return nonZero;
}

}  // namespace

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
    case CellRule::kDate: {
      // A cell of the form YYYY-MM-DD is typed by its characters 1 to 4, 6
      // and 7, 9 and 10, which D fields show as they are.
      if (cell.size() != kDateCellSize) break;
      const char digits[] = {cell[0], cell[1], cell[2], cell[3], cell[5], cell[6], cell[8], cell[9]};
      if (table::StoreDateDigits(position, std::string_view(digits, sizeof digits))) return;
      break;
    }
    case CellRule::kLogical:
      // The leading number of an integer text is not 0 when a digit is not.
      if (const std::optional<bool> set = IntegerIsNonZero(cell)) {
        table::Store(position, Value(*set));
        return;
      }
      break;
    default:
      break;
  }
  table::Store(position, row.typed(source));
}

}  // namespace detail
}  // namespace exporting
}  // namespace quellar

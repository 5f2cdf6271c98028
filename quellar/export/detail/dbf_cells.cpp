#include "quellar/export/detail/dbf_cells.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "quellar/core/text.h"
#include "quellar/table/work_areas.h"

namespace quellar::exporting::detail {
namespace {

constexpr size_t kDateCellSize = 10;
constexpr size_t kDateDigits = 8;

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

// The bytes of the cell at query column `source` in the form its field
// takes them, where they give the typed value's bytes; false for a cell
// that goes by its value. `date` holds a date cell's digits.
// `converted` holds a text cell's text in the table's code page when
// `texts` changes it.
bool BytesOf(const PendingRow& row, size_t source, const DbfColumn& column, DbfTexts& texts,
             std::array<char, kDateDigits>& date, std::string& converted, table::CellBytes& bytes) {
  const bool memoField = column.memo;
  std::string_view cell = row.cell(source);
  const CellRule rule = row.columns()[source].rule;
  if ((rule == CellRule::kMemo || rule == CellRule::kText) && texts.converts(column.position)) {
    if (!texts.tryConvert(cell, converted)) return false;
    cell = converted;
  }
  switch (rule) {
    case CellRule::kMemo:
      // The typed value is the cell's text itself.
      bytes = {table::CellForm::kText, cell};
      return true;
    case CellRule::kText:
      // Typed, the text is padded with blanks: a C field cuts or pads it
      // with blanks either way, and fields of other types refuse any text
      // alike; only a memo keeps the blanks.
      if (memoField) return false;
      bytes = {table::CellForm::kText, cell};
      return true;
    case CellRule::kNumber:
      // Left to its value where the N field shows other digits.
      bytes = {table::CellForm::kNumberText, cell};
      return true;
    case CellRule::kDate:
      // A cell of the form YYYY-MM-DD is typed by its characters 1 to 4, 6
      // and 7, 9 and 10, which D fields show as they are where they name a
      // day (else it is left to its value, the empty date).
      if (cell.size() != kDateCellSize) return false;
      date = {cell[0], cell[1], cell[2], cell[3], cell[5], cell[6], cell[8], cell[9]};
      bytes = {table::CellForm::kDateDigits, std::string_view(date.data(), date.size())};
      return true;
    case CellRule::kLogical:
      // The leading number of an integer text is not 0 when a digit is not;
      // fields other than L leave it to its value, which they refuse.
      if (const std::optional<bool> set = IntegerIsNonZero(cell)) {
        bytes = {table::CellForm::kLogical, *set ? "T" : "F"};
        return true;
      }
      return false;
    default:
      return false;
  }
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

size_t StoreFromCells(size_t from, const std::vector<DbfColumn>& columns, const PendingRow& row,
                      const std::vector<size_t>& sources, DbfTexts& texts) {
  constexpr size_t kRun = DbfTexts::kRun;
  std::array<table::CellBytes, kRun> run;
  std::array<std::array<char, kDateDigits>, kRun> dates;  // the digits of the date cells in the run
  std::array<std::string, kRun>& converted = texts.runTexts();
  size_t count = 0;
  for (; from + count < columns.size() && count < kRun; ++count) {
    const size_t source = sources[from + count];
    if (source == DbfCellSources::kNone ||
        !BytesOf(row, source, columns[from + count], texts, dates[count], converted[count], run[count])) {
      break;
    }
  }
  if (count == 0) return from;
  const table::CellsStored done = table::StoreCells(from + 1, std::span(run.data(), count));
  return from + done.stored + (done.reported ? 1 : 0);
}

}  // namespace quellar::exporting::detail

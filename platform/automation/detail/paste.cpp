/*
 * Pastes tab-separated text into a sheet as a block of typed entries. The text is cut into lines
 * and each line into fields, the limits of the sheet are checked, every field is typed into a
 * waiting block, and the block is then moved into the cells. The result is the area the paste
 * spans.
 */
#include "platform/automation/detail/paste.h"

#include <algorithm>
#include <vector>

#include "platform/automation/detail/refusal.h"

namespace quellar::platform::automation::detail {
namespace {

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t end = text.find_first_of("\r\n");
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    // CR LF counts as one line end, a lone CR or LF as one too. A line end that closes the text
    // adds no line: "a\r\nb\n" gives "a" and "b", while "a\n\nb" keeps its empty middle line.
    const size_t next = text.compare(end, 2, "\r\n") == 0 ? end + 2 : end + 1;
    text.remove_prefix(next);
  }
  return lines;
}

std::vector<std::string_view> SplitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (;;) {
    const size_t tab = line.find('\t');
    // There is one more field than tabs, so an empty line still gives one empty field.
    fields.push_back(line.substr(0, tab));
    if (tab == std::string_view::npos) return fields;
    line.remove_prefix(tab + 1);
  }
}

}  // namespace

Area PasteText(SheetData& sheet, int32_t row, int32_t column, std::string_view text, const Conventions& rules) {
  const std::vector<std::string_view> lines = SplitLines(text);
  if (lines.empty()) return Area::Cell(row, column);
  // Worked out in 64 bits, so that a huge paste reaches the check below instead of overflowing.
  const int64_t bottom = row + static_cast<int64_t>(lines.size()) - 1;
  if (bottom > kMaxRow) {
    Decline("Paste: " + Grouped(static_cast<int64_t>(lines.size())) + " rows from row " + Grouped(row) +
            " would end at row " + Grouped(bottom) + ", beyond the last row of a sheet, " + Grouped(kMaxRow));
  }
  // Every field is typed before any cell changes, so that a refusal leaves
  // the sheet as it was.
  std::vector<std::vector<CellContent>> block;
  block.reserve(lines.size());
  int64_t right = column;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::vector<std::string_view> fields = SplitFields(lines[i]);
    const int32_t r = row + static_cast<int32_t>(i);
    const int64_t last = column + static_cast<int64_t>(fields.size()) - 1;
    if (last > kMaxColumn) {
      Decline("Paste: row " + Grouped(r) + " has " + Grouped(static_cast<int64_t>(fields.size())) +
              " fields from column " + ColumnName(column) + ", beyond the last column of a sheet, " +
              ColumnName(kMaxColumn));
    }
    right = std::max(right, last);
    std::vector<CellContent>& contents = block.emplace_back();
    contents.reserve(fields.size());
    for (size_t k = 0; k < fields.size(); ++k) {
      contents.push_back(TypeEntry(fields[k], rules, {"Paste", r, column + static_cast<int32_t>(k)}));
    }
  }
  for (size_t i = 0; i < block.size(); ++i) {
    for (size_t k = 0; k < block[i].size(); ++k) {
      sheet.setContent(row + static_cast<int32_t>(i), column + static_cast<int32_t>(k), std::move(block[i][k]));
    }
  }
  // The area is as wide as the widest line, though shorter lines leave their remaining cells
  // untouched: "1\t2\n3" at row 5, column 2 gives rows 5 to 6, columns 2 to 3, and cell (6, 3) is
  // not set.
  return {row, column, static_cast<int32_t>(bottom), static_cast<int32_t>(right)};
}

}  // namespace quellar::platform::automation::detail

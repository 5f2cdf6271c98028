/*
 * Finds the smallest rectangle around two areas and turns row and column numbers, counted from 1,
 * into A1-form text, with ColumnName supplying the letters for the other address functions.
 */
#include "quellar/workbook/area.h"

#include <algorithm>

namespace quellar::workbook {

Area Area::span(const Area& other) const {
  return {std::min(top, other.top), std::min(left, other.left), std::max(bottom, other.bottom),
          std::max(right, other.right)};
}

std::string ColumnName(int32_t column) {
  std::string name;
  // Base 26 without a zero digit, hence n - 1: 28 gives B, then 27 / 26 = 1 puts A in front,
  // making AB.
  for (int32_t n = column; n > 0; n = (n - 1) / 26) name.insert(name.begin(), static_cast<char>('A' + (n - 1) % 26));
  return name;
}

std::string CellName(int32_t row, int32_t column) { return ColumnName(column) + std::to_string(row); }

std::string AddressText(const Area& area, bool rowAbsolute, bool columnAbsolute) {
  const std::string rowMark = rowAbsolute ? "$" : "";
  const std::string columnMark = columnAbsolute ? "$" : "";
  auto cell = [&](int32_t row, int32_t column) {
    return columnMark + ColumnName(column) + rowMark + std::to_string(row);
  };
  // An area covering the whole sheet passes both tests and is written as rows, 1:1048576.
  if (area.wholeColumns() && !area.wholeRows()) {
    return columnMark + ColumnName(area.left) + ":" + columnMark + ColumnName(area.right);
  }
  if (area.wholeRows()) {
    return rowMark + std::to_string(area.top) + ":" + rowMark + std::to_string(area.bottom);
  }
  if (area.singleCell()) return cell(area.top, area.left);
  return cell(area.top, area.left) + ":" + cell(area.bottom, area.right);
}

std::string Grouped(int64_t count) {
  std::string digits = std::to_string(count < 0 ? -count : count);
  // Working from the right keeps the earlier positions valid: 1048576 gets commas at 4, then 1.
  for (size_t i = digits.size(); i > 3; i -= 3) digits.insert(i - 3, ",");
  return count < 0 ? "-" + digits : digits;
}

}  // namespace quellar::workbook

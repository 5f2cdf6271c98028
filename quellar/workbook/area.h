// Rectangles of cells on a sheet, the sheet's limits, and their addresses in
// A1 form.
#pragma once

#include <cstdint>
#include <string>

namespace quellar::workbook {

inline constexpr int32_t kMaxRow = 1048576;
inline constexpr int32_t kMaxColumn = 16384;

/// Rows and columns numbered from 1, both ends included.
struct Area {
  int32_t top = 1;
  int32_t left = 1;
  int32_t bottom = 1;
  int32_t right = 1;

  static Area Cell(int32_t row, int32_t column) { return {row, column, row, column}; }
  static Area Columns(int32_t left, int32_t right) { return {1, left, kMaxRow, right}; }
  static Area Rows(int32_t top, int32_t bottom) { return {top, 1, bottom, kMaxColumn}; }

  bool wholeColumns() const { return top == 1 && bottom == kMaxRow; }
  bool wholeRows() const { return left == 1 && right == kMaxColumn; }
  bool singleCell() const { return top == bottom && left == right; }
  bool contains(int32_t row, int32_t column) const {
    return row >= top && row <= bottom && column >= left && column <= right;
  }
  /// The smallest area holding both.
  Area span(const Area& other) const;
  friend bool operator==(const Area&, const Area&) = default;
};

/// "A", "Z", "AA", ..., "XFD".
std::string ColumnName(int32_t column);

/// "B7".
std::string CellName(int32_t row, int32_t column);

/// The address in A1 form, with "$" before the row and column parts that are
/// absolute: "B2:B11", "$A$1", "$A:$C" for whole columns, "1:1" for a row.
std::string AddressText(const Area& area, bool rowAbsolute, bool columnAbsolute);

/// A count with thousands commas, as the reasons of failed calls give it: "1,048,576".
std::string Grouped(int64_t count);

}  // namespace quellar::workbook

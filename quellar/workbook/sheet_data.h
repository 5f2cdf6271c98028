// What a sheet records: the content and own style of each cell, the styles
// and widths of whole rows and columns, and the selection. Formatting a whole
// row or column behaves as in the application: what is set last wins. Rows
// above a paste can be sealed away into a temporary file (detail/sealed_rows.h),
// so that a sheet filled block by block keeps only its latest block in memory;
// a call that reaches them again, or the save that reads them back, throws
// WriteError when that file cannot be read.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "quellar/core/date.h"
#include "quellar/workbook/area.h"
#include "quellar/workbook/cell_style.h"

namespace quellar::workbook {

/// A formula in the application's own (English) form, "=" included.
struct Formula {
  std::string text;
  friend bool operator==(const Formula&, const Formula&) = default;
};

/// Nothing, a finite number, a text, a logical, a date, a formula.
using CellContent = std::variant<std::monostate, double, std::string, bool, Date, Formula>;

struct Cell {
  CellContent content;
  uint32_t style = 0;  ///< own attributes, in the sheet's StyleTable
};

struct RowData {
  std::vector<Cell> cells;  ///< by column, from column 1
  uint32_t style = 0;
};

struct ColumnData {
  std::optional<double> width;  ///< in characters; the standard width when unset
  uint32_t style = 0;
};

/// Where a sheet's rows and cells lie: the rows with a style or a cell with
/// content or a style of its own, and the columns of such cells (0: none).
/// What a file writes as the sheet's dimension comes from it.
struct Extent {
  int32_t firstRow = 0;
  int32_t lastRow = 0;
  int32_t firstColumn = 0;
  int32_t lastColumn = 0;

  void add(int32_t row, const RowData& data);
  void add(const Extent& other);
};

inline constexpr double kStandardColumnWidth = 8.43;
inline constexpr const char* kDateEntryFormat = "yyyy-mm-dd";

namespace detail {
class SealedRows;
}

class SheetData {
 public:
  SheetData();
  ~SheetData();
  SheetData(const SheetData&) = delete;
  SheetData& operator=(const SheetData&) = delete;

  using Change = std::function<AttributeValue(const std::optional<AttributeValue>& current)>;

  const Cell* find(int32_t row, int32_t column) const;
  /// Stores content; a date entered where the number format is General also
  /// gets the format "yyyy-mm-dd", as the application formats a typed date.
  void setContent(int32_t row, int32_t column, CellContent content);
  /// Stores each content as setContent does, from `column` on along `row`,
  /// moving them out of the span.
  void setContents(int32_t row, int32_t column, std::span<CellContent> contents);

  /// The attribute in force at a cell: its own, else its row's, else its column's.
  const std::optional<AttributeValue>& attribute(int32_t row, int32_t column, Attribute a) const;
  /// All attributes in force at a cell with these own, row and column styles.
  Style layeredStyle(uint32_t own, uint32_t row, uint32_t column) const;
  /// Sets an attribute over an area; each new value is computed from the one
  /// in force where it is stored.
  void apply(const Area& area, Attribute a, const Change& change);

  void setWidth(int32_t left, int32_t right, double width);
  double width(int32_t column) const;

  /// Every row that holds cells or a style, in order.
  void forEachRow(const std::function<void(int32_t row, const RowData& data)>& visit) const;
  /// Moves the rows above `row` out of memory, when no row above it has been
  /// taken back since (see detail/sealed_rows.h); a later call that reaches into them
  /// takes them all back first.
  void sealAbove(int32_t row);
  Extent extent() const;
  /// The bytes of the rows as detail::SealedRows::RecordSize counts them: a measure
  /// of their size, from which a file's size can be bounded.
  uint64_t storedBytes() const;
  const std::map<int32_t, ColumnData>& columns() const { return columns_; }
  const StyleTable& styles() const { return styles_; }

  Area selection = Area::Cell(1, 1);

 private:
  Cell& cell(int32_t row, int32_t column);
  // Takes the sealed rows back when `row` is one of theirs.
  void reach(int32_t row) const;
  void reachAll() const;
  uint32_t rowStyle(int32_t row) const;
  uint32_t columnStyle(int32_t column) const;
  const std::optional<AttributeValue>& layer(uint32_t own, uint32_t row, uint32_t column, Attribute a) const;
  void applyToColumn(int32_t column, Attribute a, const Change& change);
  void applyToRow(int32_t row, Attribute a, const Change& change);

  mutable std::map<int32_t, RowData> rows_;
  mutable std::unique_ptr<detail::SealedRows> sealed_;
  std::map<int32_t, ColumnData> columns_;
  StyleTable styles_;
  // The last style that a typed date changed, and what it became: a paste
  // of many dates under one format makes the same change again and again.
  std::pair<uint32_t, uint32_t> lastDateStyle_ = {0, 0};
  bool knowsDateStyle_ = false;
};

}  // namespace quellar::workbook

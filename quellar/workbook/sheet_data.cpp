/*
 * Keeps a sheet's rows in a map in memory, with a leading run of them optionally held in a sealed
 * store, and answers for cells, styles, widths and extent. Lookups and edits of a row first go
 * through reach or reachAll, which bring the sealed rows back when they are touched, while
 * forEachRow, extent and storedBytes read both places without doing so. Styles are numbers into
 * one StyleTable, where 0 stands for no attributes, and layer resolves an attribute from cell,
 * then row, then column. The apply functions keep that order true to "last set wins" by rewriting
 * whichever layers would hide the new value.
 */
#include "quellar/workbook/sheet_data.h"

#include <algorithm>

#include "quellar/workbook/detail/sealed_rows.h"

namespace quellar::workbook {
namespace {

// An unset format counts as General. A set one must hold a string, since std::get throws for
// another alternative.
bool IsGeneral(const std::optional<AttributeValue>& format) {
  return !format || std::get<std::string>(*format) == "General";
}

// An empty string counts as nothing, but the number 0 and a false logical are content.
bool HasContent(const CellContent& content) {
  if (const auto* text = std::get_if<std::string>(&content)) return !text->empty();
  return !std::holds_alternative<std::monostate>(content);
}

// Row and column numbers start at 1, so a first of 0 marks an empty range and is replaced by
// whatever comes.
void Widen(int32_t& first, int32_t& last, int32_t from, int32_t to) {
  if (first == 0 || from < first) first = from;
  last = std::max(last, to);
}

}  // namespace

// A styled row without filled cells widens the rows but not the columns. With style 0 and only the
// third cell filled, row 5 gives rows 5 to 5 and columns 3 to 3.
void Extent::add(int32_t row, const RowData& data) {
  bool shown = data.style != 0;
  for (size_t i = 0; i < data.cells.size(); ++i) {
    const Cell& cell = data.cells[i];
    if (cell.style == 0 && !HasContent(cell.content)) continue;
    const auto column = static_cast<int32_t>(i + 1);
    Widen(firstColumn, lastColumn, column, column);
    shown = true;
  }
  if (shown) Widen(firstRow, lastRow, row, row);
}

void Extent::add(const Extent& other) {
  if (other.firstRow != 0) Widen(firstRow, lastRow, other.firstRow, other.lastRow);
  if (other.firstColumn != 0) Widen(firstColumn, lastColumn, other.firstColumn, other.lastColumn);
}

// Constructor and destructor stand here because the header only declares SealedRows, and
// unique_ptr needs the complete type to delete it.
SheetData::SheetData() : sealed_(std::make_unique<detail::SealedRows>()) {}
SheetData::~SheetData() = default;

// Const lookups call this too, so they may insert into rows_, which is mutable for that reason.
void SheetData::reach(int32_t row) const {
  if (row <= sealed_->last()) reachAll();
}

void SheetData::reachAll() const {
  if (!sealed_->empty()) sealed_->takeInto(rows_);
}

void SheetData::sealAbove(int32_t row) {
  // Only the lowest row in memory is a candidate, and it must lie past the last sealed one, which
  // keeps the sealed rows in ascending order. With rows 7, 8 and 10 in memory, none sealed and
  // `row` 10, rows 7 and 8 go and 10 stays.
  while (!rows_.empty() && rows_.begin()->first < row && rows_.begin()->first > sealed_->last()) {
    auto first = rows_.begin();
    // A row is erased only after the store has accepted it, so a refusal leaves it in memory.
    if (!sealed_->add(first->first, first->second)) return;
    rows_.erase(first);
  }
}

void SheetData::forEachRow(const std::function<void(int32_t row, const RowData& data)>& visit) const {
  // Every sealed row lies above every row in memory.
  sealed_->forEach(visit);
  for (const auto& [row, data] : rows_) visit(row, data);
}

Extent SheetData::extent() const {
  Extent extent = sealed_->extent();
  for (const auto& [row, data] : rows_) extent.add(row, data);
  return extent;
}

uint64_t SheetData::storedBytes() const {
  uint64_t bytes = sealed_->bytes();
  for (const auto& [row, data] : rows_) bytes += detail::SealedRows::RecordSize(data);
  return bytes;
}

// Columns count from 1. A non-null result can still be an empty cell, since resizing fills the
// gaps before a stored one.
const Cell* SheetData::find(int32_t row, int32_t column) const {
  reach(row);
  auto it = rows_.find(row);
  if (it == rows_.end() || static_cast<size_t>(column) > it->second.cells.size()) return nullptr;
  return &it->second.cells[column - 1];
}

Cell& SheetData::cell(int32_t row, int32_t column) {
  reach(row);
  std::vector<Cell>& cells = rows_[row].cells;
  if (cells.size() < static_cast<size_t>(column)) cells.resize(column);
  return cells[column - 1];
}

uint32_t SheetData::rowStyle(int32_t row) const {
  reach(row);
  auto it = rows_.find(row);
  return it == rows_.end() ? 0 : it->second.style;
}

uint32_t SheetData::columnStyle(int32_t column) const {
  auto it = columns_.find(column);
  return it == columns_.end() ? 0 : it->second.style;
}

void SheetData::setContent(int32_t row, int32_t column, CellContent content) {
  setContents(row, column, std::span(&content, 1));
}

// The row is created only at the first content that isn't empty, so clearing cells of an absent
// row adds nothing to rows_.
void SheetData::setContents(int32_t row, int32_t column, std::span<CellContent> contents) {
  reach(row);
  auto it = rows_.find(row);
  for (size_t k = 0; k < contents.size(); ++k) {
    CellContent& content = contents[k];
    const auto c = static_cast<int32_t>(column + k);
    if (std::holds_alternative<std::monostate>(content)) {
      // Clearing leaves no cell behind where there was none.
      if (it != rows_.end() && static_cast<size_t>(c) <= it->second.cells.size()) {
        it->second.cells[c - 1].content = std::monostate{};
      }
      continue;
    }
    if (it == rows_.end()) it = rows_.try_emplace(row).first;
    RowData& data = it->second;
    if (data.cells.size() < static_cast<size_t>(c)) {
      // Reserves up to the last column of the span at once: 4 contents from column 3 reserve 6
      // cells, so later ones don't reallocate.
      data.cells.reserve(column + contents.size() - 1);
      data.cells.resize(c);
    }
    Cell& target = data.cells[c - 1];
    // A date typed where the number format is General gets the format of a
    // typed date, as the application formats it.
    if (std::holds_alternative<Date>(content) &&
        IsGeneral(layer(target.style, data.style, columnStyle(c), Attribute::kNumberFormat))) {
      // The cached result depends on the cell's own style alone, because the format set is
      // constant. The flag is needed since 0 is also a real style number.
      if (!knowsDateStyle_ || lastDateStyle_.first != target.style) {
        lastDateStyle_ = {target.style,
                          styles_.with(target.style, Attribute::kNumberFormat, std::string(kDateEntryFormat))};
        knowsDateStyle_ = true;
      }
      target.style = lastDateStyle_.second;
    }
    target.content = std::move(content);
  }
}

const std::optional<AttributeValue>& SheetData::layer(uint32_t own, uint32_t row, uint32_t column, Attribute a) const {
  if (const auto& value = Get(styles_[own], a)) return value;
  if (const auto& value = Get(styles_[row], a)) return value;
  return Get(styles_[column], a);
}

const std::optional<AttributeValue>& SheetData::attribute(int32_t row, int32_t column, Attribute a) const {
  const Cell* c = find(row, column);
  return layer(c != nullptr ? c->style : 0, rowStyle(row), columnStyle(column), a);
}

// Layers merge attribute by attribute, so one can come from the cell and the next from the column.
Style SheetData::layeredStyle(uint32_t own, uint32_t row, uint32_t column) const {
  Style style;
  for (size_t a = 0; a < kAttributeCount; ++a) style[a] = layer(own, row, column, static_cast<Attribute>(a));
  return style;
}

void SheetData::apply(const Area& area, Attribute a, const Change& change) {
  if (area.wholeColumns()) {
    for (int32_t column = area.left; column <= area.right; ++column) applyToColumn(column, a, change);
  } else if (area.wholeRows()) {
    for (int32_t row = area.top; row <= area.bottom; ++row) applyToRow(row, a, change);
  } else {
    for (int32_t row = area.top; row <= area.bottom; ++row) {
      for (int32_t column = area.left; column <= area.right; ++column) {
        // The value is worked out from all three layers before cell() creates the cell, and is
        // then stored as the cell's own.
        AttributeValue value = change(attribute(row, column, a));
        Cell& target = cell(row, column);
        target.style = styles_.with(target.style, a, std::move(value));
      }
    }
  }
}

void SheetData::applyToColumn(int32_t column, Attribute a, const Change& change) {
  // Cells that would hide the column's new value, by their own setting or
  // their row's, take it themselves, as the application does.
  reachAll();
  for (auto& [row, data] : rows_) {
    const Cell* own = find(row, column);
    const bool hidden = (own != nullptr && Get(styles_[own->style], a)) || Get(styles_[data.style], a);
    if (!hidden) continue;
    AttributeValue value = change(attribute(row, column, a));
    // May create the cell: where only the row's style hides the column, the row has to be
    // overridden at this crossing.
    Cell& target = cell(row, column);
    target.style = styles_.with(target.style, a, std::move(value));
  }
  ColumnData& data = columns_[column];
  data.style = styles_.with(data.style, a, change(Get(styles_[data.style], a)));
}

void SheetData::applyToRow(int32_t row, Attribute a, const Change& change) {
  reach(row);
  RowData& data = rows_[row];
  for (Cell& target : data.cells) {
    // Cells without their own value are left alone, as they follow the row's new one.
    if (const auto& own = Get(styles_[target.style], a)) target.style = styles_.with(target.style, a, change(own));
  }
  // Computed from the row's own value, not from any column's, and it then outranks the column
  // styles.
  data.style = styles_.with(data.style, a, change(Get(styles_[data.style], a)));
}

void SheetData::setWidth(int32_t left, int32_t right, double width) {
  for (int32_t column = left; column <= right; ++column) columns_[column].width = width;
}

double SheetData::width(int32_t column) const {
  auto it = columns_.find(column);
  // An entry made only for a style has no width and falls back to the standard one.
  return it != columns_.end() && it->second.width ? *it->second.width : kStandardColumnWidth;
}

}  // namespace quellar::workbook

/*
 * Writes one sheet to an xlsx file through libxlsxwriter. Columns go first, because writing a row
 * needs the column styles gathered there; then come the rows in order, the selection and the
 * close. Cell, row and column styles are combined into library formats, which are cached so that
 * equal styles share one. A library error that is checked ends the write with a refusal naming the
 * path. Sheet rows and columns count from 1, the library's from 0, hence the subtractions of 1.
 */
#include "platform/automation/detail/xlsx_writer.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <variant>
#include <vector>

#include "core/text.h"
#include "platform/automation/detail/refusal.h"

namespace quellar::platform::automation::detail {
namespace {

uint8_t AlignmentOf(int alignment) {
  switch (alignment) {
    case kAlignLeft:
      return LXW_ALIGN_LEFT;
    case kAlignCenter:
      return LXW_ALIGN_CENTER;
    case kAlignRight:
      return LXW_ALIGN_RIGHT;
    case kAlignFill:
      return LXW_ALIGN_FILL;
    case kAlignJustify:
      return LXW_ALIGN_JUSTIFY;
    case kAlignCenterAcrossSelection:
      return LXW_ALIGN_CENTER_ACROSS;
    case kAlignDistributed:
      return LXW_ALIGN_DISTRIBUTED;
    default:
      return LXW_ALIGN_NONE;
  }
}

// Weight matters for continuous and dashed lines; dotted and double ones have a single form here.
// A medium dash gives LXW_BORDER_MEDIUM_DASHED, a thin or hairline dash LXW_BORDER_DASHED. An
// unlisted weight on a continuous line counts as thin, and an unlisted line style draws nothing.
uint8_t BorderOf(const BorderLine& line) {
  const bool heavy = line.weight == kWeightMedium || line.weight == kWeightThick;
  switch (line.lineStyle) {
    case kLineContinuous:
      switch (line.weight) {
        case kWeightHairline:
          return LXW_BORDER_HAIR;
        case kWeightMedium:
          return LXW_BORDER_MEDIUM;
        case kWeightThick:
          return LXW_BORDER_THICK;
        default:
          return LXW_BORDER_THIN;
      }
    case kLineDash:
      return heavy ? LXW_BORDER_MEDIUM_DASHED : LXW_BORDER_DASHED;
    case kLineDot:
      return LXW_BORDER_DOTTED;
    case kLineDouble:
      return LXW_BORDER_DOUBLE;
    default:
      return LXW_BORDER_NONE;
  }
}

class Writer {
 public:
  Writer(const SheetData& sheet, const std::string& path) : sheet_(sheet), path_(path) {
    // libxlsxwriter opens the file only as it closes the workbook, and then
    // tells the standard error why it failed; creating it first gives the
    // reason to the caller.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) Decline("SaveAs: cannot create " + path + ": " + std::strerror(errno));
    std::fclose(file);
    lxw_workbook_options options{};
    // Rows are written in order, so each can go to disk when the next starts.
    options.constant_memory = LXW_TRUE;
    book_ = workbook_new_opt(path.c_str(), &options);
    if (book_ == nullptr) fail("cannot start the workbook");
    worksheet_ = workbook_add_worksheet(book_, "Sheet1");
  }
  // A write abandoned part way leaves no file.
  ~Writer() {
    // Null once write() has handed the workbook over for closing, and then the file stays.
    if (book_ == nullptr) return;
    lxw_workbook_free(book_);
    std::remove(path_.c_str());
  }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  void write() {
    writeColumns();
    sheet_.forEachRow([&](int32_t row, const RowData& data) { writeRow(row, data); });
    const Area& s = sheet_.selection;
    worksheet_set_selection(worksheet_, s.top - 1, s.left - 1, s.bottom - 1, s.right - 1);
    lxw_workbook* book = book_;
    // workbook_close frees the workbook even when it fails, so the member is cleared first;
    // otherwise a refusal from check would make the destructor free it a second time.
    book_ = nullptr;
    check(workbook_close(book));
  }

 private:
  [[noreturn]] void fail(const std::string& why) const { Decline("SaveAs: " + path_ + ": " + why); }
  void check(lxw_error error) const {
    if (error != LXW_NO_ERROR) fail(lxw_strerror(error));
  }

  // The vector reaches just to the last styled column, so a column beyond it has style 0.
  uint32_t columnStyle(int32_t column) const {
    return static_cast<size_t>(column) < columnStyles_.size() ? columnStyles_[column] : 0;
  }

  // Layering is worked out once per combination of the three style numbers. Combinations that come
  // to the same style still share one format through byStyle_. A null format is remembered as
  // well, which is why the lookup tests the iterator and not the pointer.
  lxw_format* format(uint32_t own, uint32_t row, uint32_t column) {
    const std::array<uint32_t, 3> key = {own, row, column};
    auto known = byLayers_.find(key);
    if (known != byLayers_.end()) return known->second;
    return byLayers_[key] = format(sheet_.layeredStyle(own, row, column));
  }

  lxw_format* format(const Style& style) {
    // A null format is the library's way to say default formatting.
    if (style == Style{}) return nullptr;
    // A new entry starts out null, so null means that the format has yet to be made. Filling it
    // through the reference stores it in the map.
    lxw_format*& f = byStyle_[style];
    if (f != nullptr) return f;
    f = workbook_add_format(book_);
    if (const auto& v = Get(style, Attribute::kNumberFormat)) {
      const std::string& code = std::get<std::string>(*v);
      if (!CaseInsensitiveEquals(code, "General")) format_set_num_format(f, code.c_str());
    }
    if (const auto& v = Get(style, Attribute::kHorizontalAlignment))
      format_set_align(f, AlignmentOf(std::get<int>(*v)));
    if (const auto& v = Get(style, Attribute::kWrapText); v && std::get<bool>(*v)) format_set_text_wrap(f);
    if (const auto& v = Get(style, Attribute::kBold); v && std::get<bool>(*v)) format_set_bold(f);
    if (const auto& v = Get(style, Attribute::kBorderLeft)) format_set_left(f, BorderOf(std::get<BorderLine>(*v)));
    if (const auto& v = Get(style, Attribute::kBorderTop)) format_set_top(f, BorderOf(std::get<BorderLine>(*v)));
    if (const auto& v = Get(style, Attribute::kBorderBottom)) format_set_bottom(f, BorderOf(std::get<BorderLine>(*v)));
    if (const auto& v = Get(style, Attribute::kBorderRight)) format_set_right(f, BorderOf(std::get<BorderLine>(*v)));
    return f;
  }

  // Neighbouring columns with the same width and style share one entry.
  void writeColumns() {
    const auto& columns = sheet_.columns();
    for (const auto& [column, data] : columns) {
      if (data.style == 0) continue;
      // Indexed by the column number itself, so slot 0 is unused and column 3 needs a size of 4.
      if (columnStyles_.size() <= static_cast<size_t>(column)) columnStyles_.resize(column + 1);
      columnStyles_[column] = data.style;
      // The last assignment wins, so this is the greatest styled column only because the columns
      // come in ascending order.
      lastStyledColumn_ = column;
    }
    for (auto it = columns.begin(); it != columns.end();) {
      auto last = it;
      // A gap in the numbers ends a run, as does another width or style. With columns 2, 3, 4 and
      // 6 all alike, the first entry covers 2 to 4 (1 to 3 for the library) and the second covers
      // 6 alone.
      for (auto next = std::next(it); next != columns.end() && next->first == last->first + 1 &&
                                      next->second.width == it->second.width && next->second.style == it->second.style;
           ++next) {
        last = next;
      }
      const double width = it->second.width.value_or(kStandardColumnWidth);
      check(worksheet_set_column(worksheet_, it->first - 1, last->first - 1, width, format(0, 0, it->second.style)));
      it = std::next(last);
    }
  }

  void writeRow(int32_t row, const RowData& data) {
    const lxw_row_t r = row - 1;
    if (data.style != 0) check(worksheet_set_row(worksheet_, r, LXW_DEF_ROW_HEIGHT, format(0, data.style, 0)));
    // A file gives an empty cell either its row's format or its column's;
    // where both have one, the cell is written to carry what they combine to.
    static const Cell kEmpty;
    // A styled row must also visit styled columns beyond its stored cells. With 2 stored cells and
    // column 5 the last styled one, a styled row runs to column 5 and an unstyled row stops at 2.
    const int32_t last = std::max(static_cast<int32_t>(data.cells.size()), data.style != 0 ? lastStyledColumn_ : 0);
    for (int32_t column = 1; column <= last; ++column) {
      const bool stored = static_cast<size_t>(column) <= data.cells.size();
      const Cell& cell = stored ? data.cells[column - 1] : kEmpty;
      const uint32_t columnStyle = this->columnStyle(column);
      // An empty cell with no style of its own is skipped when at most one of its row and column
      // has a style, as the file's row or column entry already covers it.
      const bool needed = !std::holds_alternative<std::monostate>(cell.content) || cell.style != 0 ||
                          (data.style != 0 && columnStyle != 0);
      if (needed) {
        writeCell(r, static_cast<lxw_col_t>(column - 1), cell.content, format(cell.style, data.style, columnStyle));
      }
    }
  }

  // Picks the library call by the kind of content, with one overload per alternative of
  // CellContent; a new alternative will not compile until it has an overload here.
  void writeCell(lxw_row_t r, lxw_col_t c, const CellContent& content, lxw_format* f) {
    struct Visit {
      Writer& w;
      lxw_row_t r;
      lxw_col_t c;
      lxw_format* f;
      lxw_error operator()(std::monostate) const { return worksheet_write_blank(w.worksheet_, r, c, f); }
      lxw_error operator()(double n) const { return worksheet_write_number(w.worksheet_, r, c, n, f); }
      lxw_error operator()(const std::string& s) const {
        return worksheet_write_string(w.worksheet_, r, c, s.c_str(), f);
      }
      lxw_error operator()(bool b) const { return worksheet_write_boolean(w.worksheet_, r, c, b, f); }
      lxw_error operator()(const Date& d) const {
        // A Date carries no time of day, so the time fields are zero.
        lxw_datetime when{d.year(), static_cast<uint8_t>(d.month()), static_cast<uint8_t>(d.day()), 0, 0, 0.0};
        return worksheet_write_datetime(w.worksheet_, r, c, &when, f);
      }
      lxw_error operator()(const Formula& formula) const {
        return worksheet_write_formula_str(w.worksheet_, r, c, formula.text.c_str(), f, "");
      }
    };
    check(std::visit(Visit{*this, r, c, f}, content));
  }

  const SheetData& sheet_;
  // A copy, since the destructor and the error messages need it until the end.
  const std::string path_;
  lxw_workbook* book_ = nullptr;
  lxw_worksheet* worksheet_ = nullptr;
  std::vector<uint32_t> columnStyles_;  // by column number; 0 for none
  // Stays 0 when no column has a style, so that styled rows do not run past their stored cells.
  int32_t lastStyledColumn_ = 0;
  // Both maps hold borrowed pointers: the formats belong to the workbook and are freed with it.
  std::map<std::array<uint32_t, 3>, lxw_format*> byLayers_;
  std::map<Style, lxw_format*> byStyle_;
};

}  // namespace

void WriteXlsx(const SheetData& sheet, const std::string& path) { Writer(sheet, path).write(); }

}  // namespace quellar::platform::automation::detail

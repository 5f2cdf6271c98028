#include "quellar/platform/automation/detail/paste.h"

#include <algorithm>
#include <span>
#include <vector>

#include "quellar/platform/automation/detail/refusal.h"

namespace quellar::platform::automation::detail {
namespace {

// The lines of a text, each ended by CR LF, LF or CR; a line end at the very
// end starts no further line.
class Lines {
 public:
  explicit Lines(std::string_view text) : text_(text), cr_(text.find('\r')), lf_(text.find('\n')) {}

  bool next(std::string_view& line) {
    if (at_ >= text_.size()) return false;
    // The next CR and the next LF are each looked for again only once passed.
    if (cr_ < at_) cr_ = text_.find('\r', at_);
    if (lf_ < at_) lf_ = text_.find('\n', at_);
    const size_t end = std::min(cr_, lf_);
    if (end == std::string_view::npos) {
      line = text_.substr(at_);
      at_ = text_.size();
      return true;
    }
    line = text_.substr(at_, end - at_);
    at_ = end + (text_.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    return true;
  }

 private:
  std::string_view text_;
  size_t at_ = 0;
  size_t cr_;
  size_t lf_;
};

}  // namespace

workbook::Area PasteText(workbook::SheetData& sheet, int32_t row, int32_t column, std::string_view text,
                         const Conventions& rules) {
  std::string_view line;
  size_t count = 0;
  for (Lines lines(text); lines.next(line);) ++count;
  if (count == 0) return workbook::Area::Cell(row, column);
  const int64_t bottom = row + static_cast<int64_t>(count) - 1;
  if (bottom > workbook::kMaxRow) {
    Decline("Paste: " + workbook::Grouped(static_cast<int64_t>(count)) + " rows from row " + workbook::Grouped(row) +
            " would end at row " + workbook::Grouped(bottom) + ", beyond the last row of a sheet, " +
            workbook::Grouped(workbook::kMaxRow));
  }
  // Every field is typed before any cell changes, so that a refusal leaves
  // the sheet as it was: the contents of all lines one after the other, and
  // how many each line has.
  std::vector<workbook::CellContent> contents;
  std::vector<size_t> widths;
  widths.reserve(count);
  int64_t right = column;
  int32_t r = row;
  for (Lines lines(text); lines.next(line); ++r) {
    const size_t fields = 1 + static_cast<size_t>(std::count(line.begin(), line.end(), '\t'));
    const int64_t last = column + static_cast<int64_t>(fields) - 1;
    if (last > workbook::kMaxColumn) {
      Decline("Paste: row " + workbook::Grouped(r) + " has " + workbook::Grouped(static_cast<int64_t>(fields)) +
              " fields from column " + workbook::ColumnName(column) + ", beyond the last column of a sheet, " +
              workbook::ColumnName(workbook::kMaxColumn));
    }
    right = std::max(right, last);
    widths.push_back(fields);
    for (int32_t c = column;; ++c) {
      const size_t tab = line.find('\t');
      contents.push_back(TypeEntry(line.substr(0, tab), rules, {"Paste", r, c}));
      if (tab == std::string_view::npos) break;
      line.remove_prefix(tab + 1);
    }
  }
  size_t first = 0;
  for (size_t i = 0; i < widths.size(); ++i) {
    sheet.setContents(row + static_cast<int32_t>(i), column, std::span(contents).subspan(first, widths[i]));
    first += widths[i];
  }
  return {row, column, static_cast<int32_t>(bottom), static_cast<int32_t>(right)};
}

}  // namespace quellar::platform::automation::detail

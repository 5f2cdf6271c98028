// A rectangle of cells on a sheet: content, formulas, formats, selection,
// address, and the Font and Borders objects that format it.
#pragma once

#include <memory>
#include <string_view>

#include "quellar/platform/automation/detail/automation_object.h"
#include "quellar/workbook/area.h"

namespace quellar::platform::automation::detail {

/// Assigning a member sets every cell of the range; reading one reads the
/// range's first cell.
/// - Value: NIL clears; a text is typed as an entry (entry_typing.h,
///   never a formula); a number must be finite; a date is a date from 1900
///   on (an earlier one is typed from its ISO text, so stays text); a
///   logical is a logical. Reads NIL for an empty cell and for a formula,
///   whose result only the application opening the file computes.
/// - Formula: a text starting with "=" is a formula in the English form
///   ("=SUM(B2:B11)"), stored as given; any other value is typed as an
///   entry under English conventions.
/// - FormulaLocal: as Formula, in the user's form: the language's sum
///   function and separators (local_forms.h), stored in English.
/// - NumberFormat (English format code, "General" by default),
///   NumberFormatLocal (with the user's separators), HorizontalAlignment (an
///   Alignment of cell_style.h), WrapText; ColumnWidth (0 to 255
///   characters) of the range's columns.
/// - Select(): selects the range; refused unless its sheet is the active one.
/// - Address(row absolute = true, column absolute = true): "$B$2:$B$11", or
///   with (false, false) "B2:B11".
/// - Font (Bold), Borders(edge) (edges 7 to 10: left, top, bottom, right).
class Range final : public AutomationObject {
 public:
  Range(std::shared_ptr<ApplicationState> app, std::shared_ptr<WorkbookState> book, const workbook::Area& area)
      : AutomationObject(std::move(app), std::move(book)), area_(area) {}
  std::string_view className() const override { return "Range"; }

  const workbook::Area& area() const { return area_; }
  /// Whether the range lies on that workbook's sheet.
  bool on(const WorkbookState& book) const { return book_.get() == &book; }

 protected:
  const Dispatch& dispatchTable() const override;

 private:
  static void FillTable(DispatchBuilder<Range>& b);
  workbook::SheetData& sheet() const { return book_->sheet; }
  const workbook::Cell* first() const { return sheet().find(area_.top, area_.left); }
  const std::optional<workbook::AttributeValue>& attribute(workbook::Attribute a) const {
    return sheet().attribute(area_.top, area_.left, a);
  }
  enum class Entry { kValue, kFormula, kFormulaLocal };
  void setEach(Entry entry, const Value& v);
  void set(workbook::Attribute a, workbook::AttributeValue value);
  Value formulaText(bool local) const;
  void select();

  workbook::Area area_;
};

}  // namespace quellar::platform::automation::detail

// A sheet of a workbook: its cells, columns, rows and ranges, and pasting
// the clipboard's text.
#pragma once

#include <memory>
#include <string_view>

#include "quellar/platform/automation/detail/automation_object.h"

namespace quellar::platform::automation::detail {

/// Cells(row, column), Columns(column), Rows(row): ranges by number, rows
/// 1 to 1,048,576 and columns 1 to 16,384 (another number is refused).
/// Range(cell[, cell]): the smallest range holding the ranges given.
/// Paste(): the clipboard's text (quellar/platform/clipboard.h) at the selected
/// range's first cell, typed as entries (paste.h); the pasted cells
/// become the selection. Refused when the clipboard holds no text, and,
/// with nothing changed, when the text would reach beyond the sheet's last
/// row or column or a field is longer than a cell holds.
class Worksheet final : public AutomationObject {
 public:
  Worksheet(std::shared_ptr<ApplicationState> app, std::shared_ptr<WorkbookState> book)
      : AutomationObject(std::move(app), std::move(book)) {}
  std::string_view className() const override { return "Worksheet"; }

 protected:
  const Dispatch& dispatchTable() const override;

 private:
  static void FillTable(DispatchBuilder<Worksheet>& b);
  Value range(const workbook::Area& area) const;
  Value spanOf(const Args& args) const;
  void paste();
};

}  // namespace quellar::platform::automation::detail

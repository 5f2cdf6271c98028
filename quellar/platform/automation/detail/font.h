// The font of a range: Bold.
#pragma once

#include <memory>
#include <string_view>

#include "quellar/platform/automation/detail/automation_object.h"
#include "quellar/workbook/area.h"

namespace quellar::platform::automation::detail {

/// Bold: assigning sets it for every cell of the range (for a whole row or
/// column, for the row or column itself); reading reads the first cell.
class Font final : public AutomationObject {
 public:
  Font(std::shared_ptr<ApplicationState> app, std::shared_ptr<WorkbookState> book, const workbook::Area& area)
      : AutomationObject(std::move(app), std::move(book)), area_(area) {}
  std::string_view className() const override { return "Font"; }

 protected:
  const Dispatch& dispatchTable() const override;

 private:
  static void FillTable(DispatchBuilder<Font>& b);

  workbook::Area area_;
};

}  // namespace quellar::platform::automation::detail

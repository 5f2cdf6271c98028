// One edge of a range's border: LineStyle and Weight.
#pragma once

#include <memory>
#include <string_view>

#include "quellar/platform/automation/detail/automation_object.h"
#include "quellar/workbook/area.h"
#include "quellar/workbook/cell_style.h"

namespace quellar::platform::automation::detail {

/// The line along one edge of the range: the given side of each cell on that
/// edge. LineStyle (a LineStyle of cell_style.h; none removes the
/// line) and Weight (a LineWeight): assigning one keeps the other, and a
/// weight given to no line draws a continuous one. Reading reads the edge's
/// first cell.
class Border final : public AutomationObject {
 public:
  Border(std::shared_ptr<ApplicationState> app, std::shared_ptr<WorkbookState> book, const workbook::Area& area,
         workbook::Edge edge);
  std::string_view className() const override { return "Border"; }

 protected:
  const Dispatch& dispatchTable() const override;

 private:
  static void FillTable(DispatchBuilder<Border>& b);
  workbook::BorderLine line() const;
  void change(const std::function<workbook::BorderLine(workbook::BorderLine)>& how);

  workbook::Area cells_;  ///< the cells along the edge
  workbook::Attribute side_;
};

}  // namespace quellar::platform::automation::detail

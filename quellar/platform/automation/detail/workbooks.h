// The application's collection of open workbooks: Add().
#pragma once

#include <memory>
#include <string_view>

#include "quellar/platform/automation/detail/automation_object.h"

namespace quellar::platform::automation::detail {

/// Add(): a new workbook of one empty sheet, "Sheet1", which becomes the
/// active one.
class Workbooks final : public AutomationObject {
 public:
  explicit Workbooks(std::shared_ptr<ApplicationState> app) : AutomationObject(std::move(app)) {}
  std::string_view className() const override { return "Workbooks"; }

 protected:
  const Dispatch& dispatchTable() const override;

 private:
  static void FillTable(DispatchBuilder<Workbooks>& b);
};

}  // namespace quellar::platform::automation::detail

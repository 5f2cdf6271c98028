// A workbook of the application: saving it as an .xlsx file and closing it.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "quellar/platform/automation/detail/automation_object.h"

namespace quellar::platform::automation::detail {

/// SaveAs(file name): writes the workbook (xlsx_writer.h) and keeps the name;
/// a name whose last part has no "." gets ".xlsx", a relative name is taken
/// from the current directory, and an existing file is replaced.
/// Close(save changes): with true, saves it again under its name (refused
/// when it has none); omitted or false, discards what was not saved. A
/// closed workbook's objects refuse every call.
class Workbook final : public AutomationObject {
 public:
  Workbook(std::shared_ptr<ApplicationState> app, std::shared_ptr<WorkbookState> book)
      : AutomationObject(std::move(app), std::move(book)) {}
  std::string_view className() const override { return "Workbook"; }

 protected:
  const Dispatch& dispatchTable() const override;

 private:
  static void FillTable(DispatchBuilder<Workbook>& b);
  void saveAs(const std::string& name);
  void close(bool saveChanges);
};

}  // namespace quellar::platform::automation::detail

// The state behind the automation objects: one application with its open
// workbooks, each with its sheet. Objects handed to callers hold these
// states; the states never point back to the objects.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "quellar/platform/automation/detail/conventions.h"
#include "quellar/workbook/sheet_data.h"

namespace quellar::platform::automation::detail {

struct WorkbookState {
  workbook::SheetData sheet;
  std::string path;  ///< where it was last saved; empty before
  bool open = true;
};

struct ApplicationState {
  bool running = true;
  bool displayAlerts = true;
  bool screenUpdating = true;
  int64_t window = 0;
  int languageId = 0;
  Conventions conventions;
  /// The open workbooks in the order they were added; the last is the active one.
  std::vector<std::shared_ptr<WorkbookState>> workbooks;
};

}  // namespace quellar::platform::automation::detail

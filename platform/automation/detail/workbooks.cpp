/*
 * Answers calls on Workbooks through a dispatch table built on first use and shared by its
 * instances. Add puts a new state in the application's list and returns a Workbook holding the
 * same state.
 */
#include "platform/automation/detail/workbooks.h"

#include "platform/automation/detail/arguments.h"
#include "platform/automation/detail/workbook.h"

namespace quellar::platform::automation::detail {

Dispatch Workbooks::BuildTable() {
  Dispatch d;
  Members<Workbooks>(d).method("Add", [](Workbooks& w, Args& args) {
    Arguments(args, 0);
    auto book = std::make_shared<WorkbookState>();
    w.app_->workbooks.push_back(book);
    return Value(std::make_shared<Workbook>(w.app_, std::move(book)));
  });
  return d;
}

const Dispatch& Workbooks::dispatchTable() const {
  static const Dispatch table = BuildTable();
  return table;
}

}  // namespace quellar::platform::automation::detail

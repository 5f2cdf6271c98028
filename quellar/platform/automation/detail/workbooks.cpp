#include "quellar/platform/automation/detail/workbooks.h"

#include "quellar/platform/automation/detail/arguments.h"
#include "quellar/platform/automation/detail/workbook.h"

namespace quellar::platform::automation::detail {

void Workbooks::FillTable(DispatchBuilder<Workbooks>& b) {
  b.method("Add", [](Workbooks& w, Args& args) {
    Arguments(args, 0);
    auto book = std::make_shared<WorkbookState>();
    w.app_->workbooks.push_back(book);
    return Value(std::make_shared<Workbook>(w.app_, std::move(book)));
  });
}

const Dispatch& Workbooks::dispatchTable() const { return MemberTable<Workbooks>(FillTable); }

}  // namespace quellar::platform::automation::detail

/*
 * Saves a workbook's sheet to a file and closes the workbook, keeping the shared state's path,
 * open flag and list of workbooks in step.
 */
#include "quellar/platform/automation/detail/workbook.h"

#include <algorithm>

#include "quellar/platform/automation/detail/arguments.h"
#include "quellar/workbook/xlsx_writer.h"

namespace quellar::platform::automation::detail {

void Workbook::saveAs(const std::string& name) {
  if (name.empty()) Decline("SaveAs: the file name is empty");
  std::string path = name;
  // Without a slash, npos + 1 wraps to 0 and the whole name is searched. For dir.v2/report the
  // search starts at 7, so the folder's dot does not count and .xlsx is added.
  const size_t base = path.find_last_of('/') + 1;
  if (path.find('.', base) == std::string::npos) path += ".xlsx";
  workbook::WriteXlsx(book_->sheet, path);
  book_->path = path;
}

void Workbook::close(bool saveChanges) {
  if (saveChanges) {
    // Refused before anything changes, so the workbook stays open.
    if (book_->path.empty()) Decline("Close: the workbook has no file name to be saved under");
    workbook::WriteXlsx(book_->sheet, book_->path);
  }
  book_->open = false;
  std::erase(app_->workbooks, book_);
}

void Workbook::FillTable(DispatchBuilder<Workbook>& b) {
  b.method("SaveAs", [](Workbook& w, Args& args) {
     const Arguments arguments(args, 1);
     w.saveAs(AsText(arguments.required(0)));
     return Value();
   }).method("Close", [](Workbook& w, Args& args) {
    const Arguments arguments(args, 1);
    w.close(arguments.given(0) && AsLogical(args[0]));
    return Value();
  });
}

const Dispatch& Workbook::dispatchTable() const { return MemberTable<Workbook>(FillTable); }

}  // namespace quellar::platform::automation::detail

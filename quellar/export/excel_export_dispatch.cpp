// The members and methods of TQuellarToExcel reachable by name: the driver's,
// then its own.
#include "quellar/export/detail/export_dispatch.h"
#include "quellar/export/excel_export.h"

namespace quellar {
namespace {

void FillExcelTable(DispatchBuilder<TQuellarToExcel>& b) {
  // bOnStart receives the worker, so a callback can set these by name: lAddHeader changed there
  // still counts, as the header is written afterwards.
  b.member("lAddHeader", &TQuellarToExcel::lAddHeader)
      .member("lOpened", &TQuellarToExcel::lOpened)
      .member("oExcel", &TQuellarToExcel::oExcel)
      .member("cxlSum", &TQuellarToExcel::cxlSum)
      .member("cxlTrue", &TQuellarToExcel::cxlTrue)
      .member("cxlFalse", &TQuellarToExcel::cxlFalse)
      .member("lMakeTotals", &TQuellarToExcel::lMakeTotals)
      .member("nRow", &TQuellarToExcel::nRow)
      .member("nCol", &TQuellarToExcel::nCol)
      .member("nSubstituted", &TQuellarToExcel::nSubstituted);
  // Export is not in the driver's own table, so a driver sent this name forwards it to its worker.
  b.method("SetExcelLanguage", &TQuellarToExcel::SetExcelLanguage)
      .method("ConvertToExcel", &TQuellarToExcel::ConvertToExcel)
      .method("Export", &TQuellarToExcel::Export);
}

}  // namespace

const Dispatch& TQuellarToExcel::dispatchTable() const {
  // Through the parent table, names such as aColumns reach the worker's own copies, which Export
  // does not read.
  return DispatchTableOf<TQuellarToExcel>(FillExcelTable, &exporting::detail::ExportDispatch());
}

}  // namespace quellar

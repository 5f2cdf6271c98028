// The members and methods of TQuellarExport reachable by name; the workers'
// tables start from this one.
#include "quellar/export/detail/export_dispatch.h"

#include "quellar/export/export_driver.h"

namespace quellar {
namespace {

void FillExportTable(DispatchBuilder<TQuellarExport>& b) {
  b.member("oQuery", &TQuellarExport::oQuery)
      .member("aColumns", &TQuellarExport::aColumns)
      .member("aPictures", &TQuellarExport::aPictures)
      .member("cFileName", &TQuellarExport::cFileName)
      .member("nType", &TQuellarExport::nType)
      .member("bOnStart", &TQuellarExport::bOnStart)
      .member("bOnRow", &TQuellarExport::bOnRow)
      .member("bOnEnd", &TQuellarExport::bOnEnd)
      .member("oExport", &TQuellarExport::oExport)
      .member("oMain", &TQuellarExport::oMain);
  b.method("Start", &TQuellarExport::Start);
}

}  // namespace

namespace exporting::detail {

const Dispatch& ExportDispatch() { return DispatchTableOf<TQuellarExport>(FillExportTable); }

}  // namespace exporting::detail

const Dispatch& TQuellarExport::dispatchTable() const { return exporting::detail::ExportDispatch(); }

}  // namespace quellar

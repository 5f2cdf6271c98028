// The members and methods of TQuellarExport reachable by name; the workers'
// tables start from this one.
#include "export/detail/export_dispatch.h"

#include "export/export_driver.h"

namespace quellar {
inline namespace exporting {
namespace {

Dispatch BuildExportDispatch() {
  Dispatch d;
  DispatchBuilder<TQuellarExport> b(d);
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
  return d;
}

}  // namespace

const Dispatch& ExportDispatch() {
  static const Dispatch table = BuildExportDispatch();
  return table;
}

const Dispatch& TQuellarExport::dispatchTable() const { return ExportDispatch(); }

}  // namespace exporting
}  // namespace quellar

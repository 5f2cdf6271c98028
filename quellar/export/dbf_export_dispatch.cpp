// The members and methods of TQuellarToDbf reachable by name: the driver's,
// then its own.
#include "quellar/export/dbf_export.h"
#include "quellar/export/detail/export_dispatch.h"

namespace quellar {
namespace {

void FillDbfTable(DispatchBuilder<TQuellarToDbf>& b) {
  b.member("cDriver", &TQuellarToDbf::cDriver)
      .member("cAlias", &TQuellarToDbf::cAlias)
      .member("nCodePage", &TQuellarToDbf::nCodePage)
      .member("nSubstituted", &TQuellarToDbf::nSubstituted);
  b.method("Export", &TQuellarToDbf::Export);
}

}  // namespace

const Dispatch& TQuellarToDbf::dispatchTable() const {
  return DispatchTableOf<TQuellarToDbf>(FillDbfTable, &exporting::detail::ExportDispatch());
}

}  // namespace quellar

// The members and methods of TQuellarToDbf reachable by name: the driver's,
// then its own.
#include "export/dbf_export.h"
#include "export/detail/export_dispatch.h"

namespace quellar {
inline namespace exporting {
namespace {

Dispatch BuildDbfDispatch() {
  Dispatch d;
  d.inherit(ExportDispatch());
  DispatchBuilder<TQuellarToDbf> b(d);
  b.member("cDriver", &TQuellarToDbf::cDriver).member("cAlias", &TQuellarToDbf::cAlias);
  b.method("Export", &TQuellarToDbf::Export);
  return d;
}

}  // namespace

const Dispatch& TQuellarToDbf::dispatchTable() const {
  static const Dispatch table = BuildDbfDispatch();
  return table;
}

}  // namespace exporting
}  // namespace quellar

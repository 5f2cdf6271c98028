// The members and methods of TQuellarToText reachable by name: the driver's,
// then its own.
#include "export/detail/export_dispatch.h"
#include "export/text_export.h"

namespace quellar {
inline namespace exporting {
namespace {

Dispatch BuildTextDispatch() {
  Dispatch d;
  d.inherit(ExportDispatch());
  DispatchBuilder<TQuellarToText> b(d);
  b.member("cRowDelimiter", &TQuellarToText::cRowDelimiter)
      .member("cTextQualifer", &TQuellarToText::cTextQualifer)
      .member("cFieldDelimiter", &TQuellarToText::cFieldDelimiter)
      .member("lAppend", &TQuellarToText::lAppend)
      .member("lAddHeader", &TQuellarToText::lAddHeader)
      .member("hFile", &TQuellarToText::hFile);
  b.method("Export", &TQuellarToText::Export);
  return d;
}

}  // namespace

const Dispatch& TQuellarToText::dispatchTable() const {
  static const Dispatch table = BuildTextDispatch();
  return table;
}

}  // namespace exporting
}  // namespace quellar

// The members and methods of TQuellarToText reachable by name: the driver's,
// then its own.
#include "quellar/export/detail/export_dispatch.h"
#include "quellar/export/text_export.h"

namespace quellar {
namespace {

void FillTextTable(DispatchBuilder<TQuellarToText>& b) {
  // Each entry pairs a name with a pointer to the member, so access by name reaches the same field
  // that Export reads; a field added to the class needs its own entry here.
  b.member("cRowDelimiter", &TQuellarToText::cRowDelimiter)
      .member("cTextQualifer", &TQuellarToText::cTextQualifer)
      .member("cFieldDelimiter", &TQuellarToText::cFieldDelimiter)
      .member("lAppend", &TQuellarToText::lAppend)
      .member("lAddHeader", &TQuellarToText::lAddHeader)
      .member("hFile", &TQuellarToText::hFile)
      .member("nCodePage", &TQuellarToText::nCodePage)
      .member("cStyle", &TQuellarToText::cStyle)
      .member("nSubstituted", &TQuellarToText::nSubstituted);
  b.method("Export", &TQuellarToText::Export);
}

}  // namespace

const Dispatch& TQuellarToText::dispatchTable() const {
  // The driver's table goes in beside the filler, so FillTextTable lists just what this worker
  // declares itself.
  return DispatchTableOf<TQuellarToText>(FillTextTable, &exporting::detail::ExportDispatch());
}

}  // namespace quellar

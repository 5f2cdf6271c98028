// TQuellarToDbf: the export worker of type 3. It builds a table structure
// from the query's field descriptors, creates and opens a dBase table file
// and copies every row from the query's current one on into it.
#pragma once

#include <memory>
#include <string_view>

#include "core/value.h"
#include "export/export_driver.h"

namespace quellar {
inline namespace exporting {

class TQuellarToDbf : public TQuellarExport {
 public:
  /// The table variant passed to the create step; NIL until the first Export,
  /// which makes it "DBFNTX". A caller may set another name before Start.
  Value cDriver;
  /// The alias the table is opened under: "TEMP" and four digits, 0100 to
  /// 0999, drawn once in New and kept for every export of this worker.
  Value cAlias;

  /// Makes the worker of `main`: draws cAlias, and appends ".dbf" to the
  /// driver's cFileName unless the name, lower-cased, contains ".dbf"
  /// somewhere (a NIL name raises BASE/1081, as NIL + text does).
  static std::shared_ptr<TQuellarToDbf> New(const std::shared_ptr<TQuellarExport>& main);

  /// Copies the rows: bOnStart(worker); the structure from the driver's
  /// aColumns (each name through the query's FieldPos) or from every field
  /// descriptor; Create and Open of the table in the current work area; per
  /// row from the current one until Eof: Append, one Store per field from
  /// the query's hRow, bOnRow(worker, RecNo), Skip; then bOnEnd(worker).
  /// Returns NIL. The table stays open under cAlias until another table is
  /// opened in that work area or the process ends; only then does its header
  /// on disk show the records.
  ///
  /// Nothing is checked here: unknown column names, refused values and file
  /// failures are reported by the query and the table layer, and the export
  /// goes on when the error handler returns. Without a driver (it was dropped
  /// while the worker was kept) nothing happens; with a driver whose oQuery is
  /// no query object, the read of its aStructure is "Message not found".
  Value Export() override;

  std::string_view className() const override { return "TQuellarToDbf"; }

 protected:
  TQuellarToDbf() = default;
  const Dispatch& dispatchTable() const override;
};

}  // namespace exporting
}  // namespace quellar

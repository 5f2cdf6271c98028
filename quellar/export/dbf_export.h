// TQuellarToDbf: the export worker of type 3. It builds a table structure
// from the query's field descriptors, creates and opens a dBase table file
// and copies every row from the query's current one on into it.
#pragma once

#include <memory>
#include <string_view>

#include "quellar/core/value.h"
#include "quellar/export/export_driver.h"

namespace quellar {

class TQuellarToDbf : public TQuellarExport {
 public:
  /// The table variant passed to the create step; NIL until the first Export,
  /// which makes it "DBFNTX". A caller may set another name before Start.
  Value cDriver;
  /// The alias the table is opened under: "TEMP" and four digits, 0100 to
  /// 0999, drawn once in New and kept for every export of this worker.
  Value cAlias;
  /// The code page of the table's texts, by its number (437, 850, 1252,
  /// 932, 10000 ...: every page of CodePages(), quellar/core/character_sets.h);
  /// NIL for the page of the connection's character set when dBase has one
  /// (latin1: 1252, cp1251: 1251), else for the texts as they arrive, which
  /// under the default utf8mb4 is UTF-8 with no page named (byte 29 = 0).
  Value nCodePage;
  /// The characters the last export replaced by the substitute "?", as the
  /// page has no bytes for them; 0 before the first export.
  Value nSubstituted = Value(0);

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
  /// Texts: every text of a text column (not of a binary one) goes in
  /// converted from the connection's character set into the table's code
  /// page (nCodePage), and the header's byte 29 names the page. A C field of
  /// such a column is as wide as the column's characters, times 2 in a
  /// double-byte page (VARCHAR(60): C(60), C(120) in 932). A character the
  /// page cannot hold raises DBFNTX/1020 "Data type error" with the
  /// operation "<field> record <n>: U+00E9 (é) not in code page 437"; when
  /// the handler returns, the text goes in with "?" in its place and
  /// nSubstituted counts it. A page that is not offered, or a connection set
  /// this library cannot convert, raises DBCMD/1014 before anything is
  /// created, and the export ends there.
  ///
  /// Nothing else is checked here: unknown column names, refused values and file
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

}  // namespace quellar

// TQuellarExport: the export driver. It holds what the caller chose (type,
// target file, columns, pictures, progress callbacks) and owns the one worker
// that copies a query's rows; messages it does not know go to that worker.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "quellar/core/object.h"
#include "quellar/core/value.h"

namespace quellar {

/// The export type codes and the worker each one makes.
enum ExportType : int {
  kExportText = 1,         ///< TQuellarToText: delimited text file (also for NIL)
  kExportSpreadsheet = 2,  ///< TQuellarToExcel: spreadsheet through automation
  kExportDbf = 3,          ///< TQuellarToDbf: dBase table file
};

class TQuellarExport : public Object {
 public:
  // Members, in declaration order; each starts as NIL. A worker inherits
  // them all but uses only oMain: it reads everything else from its driver
  // when its export runs, so assignments to the driver after New count.
  Value oQuery;     ///< the query object whose rows are exported
  Value aColumns;   ///< column names in output order; NIL or empty: every field
  Value aPictures;  ///< one display picture per exported column (not used by the DBF worker)
  Value cFileName;  ///< the target file
  Value nType;      ///< the export type code
  Value bOnStart;   ///< progress callbacks; their arguments depend on the worker
  Value bOnRow;
  Value bOnEnd;
  std::shared_ptr<TQuellarExport> oExport;  ///< the worker; null (NIL) for other type codes
  /// In a worker: the driver that owns it. The driver holds its worker, so the
  /// worker holds the driver weakly; by name it reads as the driver (NIL once
  /// the driver is gone, and always NIL in a driver).
  std::weak_ptr<TQuellarExport> oMain;

  /// Makes a driver: an omitted type becomes 1; an empty file name (NIL, or
  /// only blanks, tabs, CR and LF) is reported as internal error 9027 through
  /// the query's server object, after which construction goes on with the
  /// name as given; then the worker for the type code is made, which may
  /// already act (the DBF worker completes cFileName with ".dbf").
  static std::shared_ptr<TQuellarExport> New(const Value& type = {}, const Value& query = {},
                                             const Value& fileName = {}, const Value& columns = {},
                                             const Value& pictures = {});

  /// Runs the worker's whole export and returns its result (NIL). A driver
  /// without a worker does nothing and returns NIL. May be called again: each
  /// call exports once more with the settings in force.
  Value Start();

  /// The worker's copying of the rows, which each worker class defines;
  /// NIL and nothing done on the driver itself.
  virtual Value Export() { return Value(); }

  std::string_view className() const override { return "TQuellarExport"; }

 protected:
  TQuellarExport() = default;
  const Dispatch& dispatchTable() const override;
  /// Passes the message to the worker under the same name, with the first
  /// argument only and only when it is not NIL, and returns the worker's
  /// answer; without a worker, "Message not found". A forwarded assignment
  /// without argument assigns NIL to the worker's member.
  Value unknownMessage(std::string_view name, Args& args) override;
};

}  // namespace quellar

// The one place where worker classes plug into the driver: a type code and
// the factory of its worker. A code without a factory leaves oExport NIL.
#include "quellar/export/detail/export_workers.h"

#include "quellar/export/dbf_export.h"
#include "quellar/export/excel_export.h"
#include "quellar/export/export_driver.h"
#include "quellar/export/text_export.h"

namespace quellar::exporting::detail {
namespace {

using WorkerFactory = std::shared_ptr<TQuellarExport> (*)(const std::shared_ptr<TQuellarExport>& driver);

struct WorkerKind {
  int code;
  WorkerFactory make;  // null: no worker class for this code in the library
};

constexpr WorkerKind kWorkers[] = {
    {kExportText,
     [](const std::shared_ptr<TQuellarExport>& driver) -> std::shared_ptr<TQuellarExport> {
       return TQuellarToText::New(driver);
     }},
    {kExportSpreadsheet,
     [](const std::shared_ptr<TQuellarExport>& driver) -> std::shared_ptr<TQuellarExport> {
       return TQuellarToExcel::New(driver);
     }},
    {kExportDbf,
     [](const std::shared_ptr<TQuellarExport>& driver) -> std::shared_ptr<TQuellarExport> {
       return TQuellarToDbf::New(driver);
     }},
};

}  // namespace

std::shared_ptr<TQuellarExport> NewExportWorker(const Value& type, const std::shared_ptr<TQuellarExport>& driver) {
  if (!type.isNumber()) return nullptr;
  for (const WorkerKind& kind : kWorkers) {
    if (type == Value(kind.code)) return kind.make ? kind.make(driver) : nullptr;
  }
  return nullptr;
}

}  // namespace quellar::exporting::detail

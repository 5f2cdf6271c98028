// Making a driver, running its worker, and passing on the messages that the
// driver does not answer itself.
#include "quellar/export/export_driver.h"

#include "quellar/export/detail/export_workers.h"
#include "quellar/query/query.h"
#include "quellar/server/server.h"

namespace quellar {

std::shared_ptr<TQuellarExport> TQuellarExport::New(const Value& type, const Value& query, const Value& fileName,
                                                    const Value& columns, const Value& pictures) {
  std::shared_ptr<TQuellarExport> driver(new TQuellarExport());
  const Value code = type.isNil() ? Value(kExportText) : type;
  driver->oQuery = query;
  driver->aColumns = columns;
  driver->aPictures = pictures;
  if (fileName.empty()) {
    // Reported through the query's server object; without one there is
    // nobody to report to, and construction goes on either way.
    const auto owner = query.as<TQuellarQry>();
    if (const auto server = owner ? owner->oServer.lock() : nullptr) server->RaiseInternal(kErrExportFileName);
  }
  driver->cFileName = fileName;
  driver->nType = code;
  driver->oExport = exporting::detail::NewExportWorker(code, driver);
  return driver;
}

Value TQuellarExport::Start() {
  if (!oExport) return Value();
  // The worker may drop the driver's last outside reference from a callback.
  const std::shared_ptr<TQuellarExport> worker = oExport;
  return worker->Export();
}

Value TQuellarExport::unknownMessage(std::string_view name, Args& args) {
  if (!oExport) return Object::unknownMessage(name, args);
  Args passed;
  if (!Arg(args, 0).isNil()) passed.push_back(args[0]);
  const std::shared_ptr<TQuellarExport> worker = oExport;
  return worker->send(name, std::move(passed));
}

}  // namespace quellar

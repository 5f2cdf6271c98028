// Main: the case setting, the unhandled-error report as the default handler,
// the connection and, when it succeeds, the export run.
#include "app/main_routine.h"

#include "app/connect_to.h"
#include "app/error_report.h"
#include "app/export_run.h"
#include "core/error.h"
#include "core/settings.h"
#include "platform/console.h"

namespace quellar::app {

void Main() {
  Q_SETCASESENSITIVE(Value(true));
  SetErrorHandler(UnhandledErrorReport);
  const std::shared_ptr<TQuellarSrv> server = ConnectTo();
  if (!server) return;
  ExportRun(platform::StandardConsole(), server);
}

}  // namespace quellar::app

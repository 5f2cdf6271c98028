// Main: the case setting, the unhandled-error report as the default handler,
// the export settings, the connection and, when it succeeds, the export run.
#include "app/main_routine.h"

#include "app/connect_to.h"
#include "app/error_report.h"
#include "app/export_run.h"
#include "app/export_settings.h"
#include "quellar/core/error.h"
#include "quellar/core/settings.h"
#include "quellar/platform/console.h"
#include "quellar/table/exit_path.h"

namespace quellar::app {

int Main() {
  // The exporter's tables and text files are whole however it ends: Ctrl-C,
  // SIGTERM, a full disk or the file size limit.
  table::InstallExitPath();
  Q_SETCASESENSITIVE(Value(true));
  SetErrorHandler(UnhandledErrorReport);
  // Read first, so that a setting the run cannot use is reported before a
  // connection is tried and before the screen is cleared.
  const std::optional<ExportSettings> settings = ReadExportSettings(kSettingsFile);
  if (!settings) return 0;
  const std::shared_ptr<TQuellarSrv> server = ConnectTo();
  if (!server) return kConnectionFailedStatus;
  ExportRun(platform::StandardConsole(), server, *settings);
  return 0;
}

}  // namespace quellar::app

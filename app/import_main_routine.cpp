/*
 * Carries the import from settings through connection to run, each step ending the routine when it
 * yields nothing. Only a failed connection changes the status.
 */
#include "app/import_main_routine.h"

#include "app/connect_to.h"
#include "app/error_report.h"
#include "app/import_run.h"
#include "app/import_settings.h"
#include "quellar/core/error.h"
#include "quellar/core/settings.h"
#include "quellar/platform/console.h"

namespace quellar::app {

int ImportMain() {
  Q_SETCASESENSITIVE(Value(true));
  // Set before the settings are read, since ReadImportSettings already raises errors.
  SetErrorHandler(UnhandledErrorReport);
  const std::optional<ImportSettings> settings = ReadImportSettings(kSettingsFile);
  if (!settings) return 0;
  const std::shared_ptr<TQuellarSrv> server = ConnectTo();
  if (!server) return kConnectionFailedStatus;
  ImportRun(platform::StandardConsole(), server, *settings);
  return 0;
}

}  // namespace quellar::app

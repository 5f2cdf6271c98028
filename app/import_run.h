// The import run: a table file into a MySQL table, on the exporter's screen:
// a start line, a progress line, the elapsed time and an end line.
#pragma once

#include <memory>

#include "app/import_settings.h"
#include "quellar/platform/console.h"
#include "quellar/server/server.h"

namespace quellar::app {

/// Clears `console` and imports the settings' file into their table. The
/// screen ends as the exporter's does:
///   row 0  empty
///   row 1  "Started..."
///   row 2  " " and the last percentage of records read ("       100.00%")
///   row 3  "Elapse time: " and the elapsed time, "HH:MM:SS"
///   row 4  "Finished..." and the rows the table received ("Finished... 3 rows into client")
/// with the cursor on row 5. Errors go to the current error handler; an
/// import that fails ends the run before the end lines, and leaves the
/// server as it was.
void ImportRun(platform::Console& console, const std::shared_ptr<TQuellarSrv>& server, const ImportSettings& settings);

}  // namespace quellar::app

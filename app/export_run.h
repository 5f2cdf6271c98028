// The export run: the rows of a statement into a table, text or workbook
// file, with a start line, a progress line, the elapsed time and an end line.
#pragma once

#include <memory>

#include "app/export_settings.h"
#include "quellar/platform/console.h"
#include "quellar/server/server.h"

namespace quellar::app {

/// Clears `console`, runs the settings' statement on `server` and exports
/// its result to their file in their format. The screen ends as
///   row 0  empty
///   row 1  "Started..."
///   row 2  " " and the last percentage ("       100.00%"); empty without rows
///   row 3  "Elapse time: " and the elapsed time, "HH:MM:SS"
///   row 4  "Finished..."
/// with the cursor on row 5, whatever the format. The end lines come once
/// the worker is done with its file (a text file closed, a workbook saved).
///
/// A character the file's code page cannot hold (a report that allows a
/// substitute) is written as the worker's substitute and the run goes on;
/// after the end lines the first such report and the count are raised as
/// EXPORT/1007, or, when the settings allow substitutes, written as the
/// line "Characters replaced by a substitute: <count> in all; the first:
/// <report>".
///
/// Errors go to the current error handler. A statement that yields no
/// result set raises EXPORT/1003 and a failed one is reported by the server;
/// either way the run ends there, before an export is made. A table stays
/// open; it is closed, with its final header, when the process ends.
///
/// The rows are read as they arrive (a forward-only query, one row in
/// memory whatever their number) unless `settings.stream` is false or the
/// server gives no estimate of their number (EstimatedRows: the statement
/// is not one SELECT, such as a CALL); then the result is stored whole, as
/// before. Streamed, the progress line runs on that estimate, held below
/// 100.00% until the last row, and shows 100.00% once the last row has been
/// written; the query ends with the run, so the connection is free again.
void ExportRun(platform::Console& console, const std::shared_ptr<TQuellarSrv>& server, const ExportSettings& settings);

}  // namespace quellar::app

// The export run: the rows of "SELECT * FROM clientes" into "client.dbf",
// with a start line, a progress line, the elapsed time and an end line.
#pragma once

#include <memory>

#include "platform/console.h"
#include "server/server.h"

namespace quellar::app {

/// Clears `console`, runs the query on `server` and exports its result to
/// the table file "client.dbf" in the current directory. The screen ends as
///   row 0  empty
///   row 1  "Started..."
///   row 2  " " and the last percentage ("       100.00%"); empty without rows
///   row 3  "Elapse time: " and the elapsed time, "HH:MM:SS"
///   row 4  "Finished..."
/// with the cursor on row 5. Errors go to the current error handler. The
/// table stays open; it is closed, with its final header, when the process
/// ends.
void ExportRun(platform::Console& console, const std::shared_ptr<TQuellarSrv>& server);

}  // namespace quellar::app

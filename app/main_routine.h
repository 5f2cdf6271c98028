// The program's entry routine: case setting, error report, connection, run.
#pragma once

namespace quellar::app {

/// Keeps the case of names for the whole run, makes the unhandled-error
/// report the default error handler, reads section "export" of connect.ini,
/// connects with its section "mysql" and runs the export. Export settings
/// that cannot be used are reported before the connection; a failed
/// connection returns at once with kConnectionFailedStatus, its one line on
/// the error output and the screen untouched. Returns the exit status.
int Main();

}  // namespace quellar::app

// The importer's entry routine: case setting, error report, connection, run.
#pragma once

namespace quellar::app {

/// As the exporter's Main: keeps the case of names, makes the unhandled-error
/// report the default error handler, reads section "import" of connect.ini
/// (a value it cannot use is reported before the connection), connects with
/// section "mysql" (a failed connection returns kConnectionFailedStatus) and
/// runs the import. Returns the exit status.
int ImportMain();

}  // namespace quellar::app

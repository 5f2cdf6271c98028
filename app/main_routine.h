// The program's entry routine: case setting, error report, connection, run.
#pragma once

namespace quellar::app {

/// Keeps the case of names for the whole run, makes the unhandled-error
/// report the default error handler, connects with the settings of
/// connect.ini and runs the export. A failed connection returns at once,
/// with nothing printed and the screen untouched.
void Main();

}  // namespace quellar::app

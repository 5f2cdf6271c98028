// The unhandled-error report: the program's default error handler, in force
// for the whole run but inside the guarded region of the connection.
#pragma once

#include "quellar/core/error.h"

namespace quellar::app {

/// Settles the silent kinds of error without a word (core's
/// SettleSilently). Any other error is shown in a message box with the
/// choices "Quit", "Retry" when the error allows a retry and "Default" when
/// it allows a default, until one is chosen; "Retry" and "Default" are
/// answered to the raising operation. "Quit" writes the message and one
/// "Called from " line per active routine to the error output, closes every
/// open table through core's exit hooks and ends the process with status 1.
/// With no terminal on standard input, "Quit" is taken at once.
ErrorAction UnhandledErrorReport(const ErrorRecord& record);

}  // namespace quellar::app

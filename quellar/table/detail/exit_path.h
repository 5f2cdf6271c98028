// The ways out of the process that must close the open tables first: a normal
// exit, core's exit hooks (the unhandled-error report's "Quit"), and SIGINT
// or SIGTERM while a table is open.
#pragma once

#include "quellar/core/date.h"

namespace quellar::table::detail {

/// Holds SIGINT and SIGTERM back while table state changes, so that a handler
/// closing the tables finds them whole. A signal that arrives meanwhile is
/// acted on when the outermost deferral ends: the tables are closed and the
/// signal raised again.
class SignalDeferral {
 public:
  SignalDeferral();
  ~SignalDeferral();
  SignalDeferral(const SignalDeferral&) = delete;
  SignalDeferral& operator=(const SignalDeferral&) = delete;
};

/// Called when a table opens: CloseAllTables is registered with core's exit
/// hooks (again after the hooks have run), and, once the program has
/// installed the exit path, the signal handlers are installed where the
/// signal is not ignored.
void ArmExitPath();

/// Called when no table is open any more: the dispositions in force before
/// the handlers come back (SIGXFSZ's too, unless a FileSizeSignalIgnored
/// still holds it).
void DisarmSignals();

/// Whether the tables are being closed because of a signal, in the handler
/// or where a deferral ends: closing must then neither allocate nor report
/// errors, since the signal ends the process right after.
bool ClosingForSignal();

/// Today's local date without the time-zone machinery, which a signal
/// handler must not enter: the clock plus the UTC offset read when the exit
/// path was last armed.
Date SignalSafeToday();

}  // namespace quellar::table::detail

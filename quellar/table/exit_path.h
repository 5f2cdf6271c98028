// What a program asks of the table layer for the ways its process ends:
// without the one call below, the library installs no signal handler,
// changes no signal's disposition and registers nothing with atexit.
#pragma once

namespace quellar::table {

/// Installs the table layer's exit path for the whole program, so that the
/// tables it writes are whole however it ends:
///  - a normal exit (atexit) closes the open tables;
///  - SIGINT, SIGTERM and SIGHUP while a table is open close the tables and
///    then end the process as the signal would have (the handlers are in
///    place only while a table is open, a signal the process ignores stays
///    ignored, and a signal that arrives in the middle of a step waits for
///    its end);
///  - while a table or a text file is being written, SIGXFSZ is ignored, so
///    that a write past the file size limit fails with EFBIG, is reported as
///    a write error and leaves the file whole, instead of ending the process.
/// Call it before the first table opens; further calls change nothing.
/// Whether or not it is called, the unhandled-error report's "Quit" (core's
/// exit hooks) closes the open tables.
///
/// The writes of a large table (from its first megabyte on) and of its memo
/// file are done by a thread of the table layer's own, in the order they
/// were handed over; the thread blocks every signal, so the handlers above
/// run on the program's threads.
void InstallExitPath();

/// Once the program has installed the exit path, keeps SIGXFSZ from ending
/// the process for its extent, where it would take its default action: a
/// write beyond the file size limit then fails with EFBIG and is reported
/// like any failed write, and the file is made whole. Every open table holds
/// one, and so does a writer of other files (a text export) while its file
/// is open. Without the exit path it does nothing.
class FileSizeSignalIgnored {
 public:
  FileSizeSignalIgnored();
  ~FileSizeSignalIgnored();
  FileSizeSignalIgnored(const FileSizeSignalIgnored&) = delete;
  FileSizeSignalIgnored& operator=(const FileSizeSignalIgnored&) = delete;

 private:
  bool held_;  // whether this one holds the signal ignored
};

}  // namespace quellar::table

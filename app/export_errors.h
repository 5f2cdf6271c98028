// The errors of the exporter's own settings and statement: one enumerator per
// condition, each a record that names what the user wrote.
#pragma once

#include <string>

#include "quellar/core/error.h"

namespace quellar::app {

/// Subsystem of the exporter's records.
inline constexpr const char* kExportSubsystem = "EXPORT";

/// The conditions, each found before any file is written. None allows a
/// retry or a default: the run ends at the report.
enum ExportError : int {
  /// EXPORT/1001 "Unknown export type (dbf, text or xlsx)", operation
  /// "type=<value>": section "export" names a type the program has no
  /// worker for.
  kExportUnknownType = 1001,
  /// EXPORT/1002 "Neither yes nor no", operation "<key>=<value>": a switch
  /// of section "export" (header, totals) or "mysql" (tls, tls_verify)
  /// holds another word.
  kExportNotASwitch = 1002,
  /// EXPORT/1003 "Statement without a result set", operation the
  /// statement: it ran, but gave no rows to export (an UPDATE, a SET).
  kExportNoResultSet = 1003,
  /// EXPORT/1004 "Setting not read as written", operation "<key>: " and
  /// what the settings reader did to the line: a key line of section
  /// "export" lost text to a "#" or a second "=", or was read as a section
  /// header or an include, so its key would not mean what it says.
  kExportNotAsWritten = 1004,
  /// EXPORT/1005 "Unknown code page", operation "<key>=<value>": a
  /// `codepage` or `encoding` of section "export" names no code page the
  /// library offers (nor, for `encoding`, UTF-8).
  kExportUnknownCodePage = 1005,
  /// EXPORT/1006 "Unknown text style (padded or csv)", operation
  /// "style=<value>".
  kExportUnknownStyle = 1006,
  /// EXPORT/1007 "Characters replaced by a substitute", operation "<count>
  /// in all; the first: " and the first one's report: characters the
  /// file's code page cannot hold were written as substitutes, which
  /// section "export" did not allow (substitute=yes). The file is whole.
  kExportSubstituted = 1007,
  /// EXPORT/1008 "Not a whole number of seconds", operation
  /// "<key>=<value>": a timeout of section "mysql" (connect_timeout,
  /// read_timeout, write_timeout) holds something else than digits.
  kExportNotSeconds = 1008,
};

/// The record of a condition; `operation` is the setting as written, or the
/// statement.
ErrorRecord ExportErrorRecord(ExportError error, std::string operation);

}  // namespace quellar::app

// Section "import" of the settings file: the table file quellar-import reads,
// the MySQL table it fills, what it does when that table exists, the code
// page of the file's texts and whether deleted records go along.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "quellar/core/error.h"
#include "quellar/import/import_table.h"

namespace quellar::app {

/// The section's name in the settings table.
inline constexpr std::string_view kImportSection = "import";

/// Subsystem of the importer's records.
inline constexpr const char* kImportSubsystem = "IMPORT";

/// The conditions of the section, each found before anything is connected.
/// None allows a retry or a default: the run ends at the report.
enum ImportSettingError : int {
  /// IMPORT/1001 "Unknown import mode (refuse, replace or append)", operation "mode=<value>".
  kImportUnknownMode = 1001,
  /// IMPORT/1002 "Unknown choice of deleted records (skip or include)", operation "deleted=<value>".
  kImportUnknownDeleted = 1002,
  /// IMPORT/1003 "Code page is no number", operation "codepage=<value>".
  kImportCodePageNotANumber = 1003,
  /// IMPORT/1004 "Setting not read as written", operation "<key>: " and what
  /// the settings reader did to the line.
  kImportNotAsWritten = 1004,
};

/// The record of a condition; `operation` is the setting as written.
ErrorRecord ImportSettingRecord(ImportSettingError error, std::string operation);

/// What the section asks for; without the section, client.dbf (the file the
/// exporter writes) into the table "client", refused when it exists.
struct ImportSettings {
  std::string file = "client.dbf";
  ImportOptions options;
};

/// Reads section kImportSection of the settings file `fileSpec`:
///  - "file": the table file; "table": the MySQL table ("" or absent: the
///    file's base name in lower case); both as written but for the escapes
///    of UnescapeReserved;
///  - "mode": refuse, replace or append, in any case (default refuse);
///  - "codepage": the number of the file's code page (850, 1252, ...); empty
///    or absent: the one the file's header names;
///  - "deleted": skip or include, in any case (default skip).
/// Unknown keys are ignored. A value the program cannot use raises its
/// IMPORT record and gives nothing.
std::optional<ImportSettings> ReadImportSettings(std::string_view fileSpec);

}  // namespace quellar::app

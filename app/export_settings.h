// Section "export" of the settings file: the statement the exporter runs, the
// file it writes, the format of that file and the options of the format's
// worker. Without the section the exporter does what it always did.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "quellar/core/value.h"

namespace quellar::app {

/// The section's name in the settings table.
inline constexpr std::string_view kExportSection = "export";

/// The formats, one per export worker.
enum class ExportFormat {
  kDbf,       ///< "dbf": dBase III table (TQuellarToDbf)
  kText,      ///< "text": delimited text file (TQuellarToText)
  kWorkbook,  ///< "xlsx": spreadsheet workbook (TQuellarToExcel)
};

/// What the section asks for. A worker option left unset keeps the value
/// the worker starts with (no header line in a text file, a header row and
/// no totals in a workbook).
struct ExportSettings {
  std::string query = "SELECT * FROM clientes";
  std::string file = "client.dbf";
  ExportFormat format = ExportFormat::kDbf;
  std::optional<std::string> delimiter;  ///< text: cFieldDelimiter
  std::optional<std::string> qualifier;  ///< text: cTextQualifer
  std::optional<bool> header;            ///< text and workbook: lAddHeader
  std::optional<bool> totals;            ///< workbook: lMakeTotals
  /// Whether the rows are read as they arrive (a forward-only query) instead
  /// of stored whole; unset is yes (ExportRun says when it stores anyway).
  std::optional<bool> stream;
  std::optional<int> codePage;  ///< table: nCodePage
  std::optional<int> encoding;  ///< text: nCodePage; 0 for UTF-8
  bool csv = false;             ///< text: cStyle "csv"
  bool substitute = false;      ///< characters a code page lacks may be written as substitutes

  bool operator==(const ExportSettings&) const = default;
};

/// Reads section kExportSection of the settings file `fileSpec`, read as
/// ReadSettingsFile reads it; a file without the section gives the
/// defaults.
///  - "query", "file": the statement and the file name, as written but for
///    the escapes of UnescapeReserved; an empty value is the default.
///  - "type": "dbf", "text" or "xlsx", in any case. Without it (or empty) the
///    file's extension decides: ".txt" and ".csv" are text, ".xlsx" a
///    workbook, anything else (none included) a table.
///  - "delimiter", "qualifier": texts of the text worker, where "\t" stands
///    for a tab, "\xHH" for the byte of two hex digits (a blank, "#" or "=",
///    which a settings line cannot hold) and "\\" for a backslash; an empty
///    value is an empty text.
///  - "header", "totals", "substitute", "stream": yes, no, true, false, on, off, 1,
///    0, y, n, t, f, .t. or .f., in any case; an empty value is the
///    worker's default (substitute: no; stream: yes).
///  - "codepage" (table), "encoding" (text): the number of a code page the
///    library offers (quellar/core/character_sets.h: 437, 850, 1252, 932 ...), and
///    for "encoding" also "utf-8" or "utf8" in any case.
///  - "style" (text): "csv" or "padded" (the worker's own look), in any
///    case; with "csv" and no "delimiter", the delimiter is ",".
/// A code page that is not offered raises EXPORT/1005, a style that is
/// neither EXPORT/1006.
/// Keys that the format does not use, and unknown keys, are ignored. A key
/// line of the section that the reader did not take as written (cut at a
/// "#" or a second "=", read as a section header or an include) raises
/// EXPORT/1004, a type that is none of the three EXPORT/1001 and a switch
/// that is no yes or no EXPORT/1002; each gives nothing.
std::optional<ExportSettings> ReadExportSettings(std::string_view fileSpec);

/// The text of a delimiter or qualifier setting with its escapes replaced.
/// A backslash that starts none of the escapes stays as it is.
std::string UnescapeSetting(std::string_view text);

/// The text of a query or file setting with the escapes of the characters
/// a settings line cannot hold replaced: "\x" and the two hex digits (in
/// either case) of "=", "#", "[", "]", "|", "\", a blank, a tab, CR or LF
/// stand for that character. Every other backslash stays as written, so
/// that SQL's own escapes ("\n", "\'", "\\") reach the server unchanged;
/// "\x5C" writes a backslash where one would start an escape.
std::string UnescapeReserved(std::string_view text);

}  // namespace quellar::app

// The runtime errors of the text export's file: one enumerator per condition,
// each a record that names the file and carries the operating-system code.
#pragma once

#include <string>

#include "quellar/core/error.h"

namespace quellar {

/// Subsystem of the text-file records. The codes are those of the table
/// layer's open and write errors, so that a handler treats a text file and a
/// table file alike.
inline constexpr const char* kTextFileSubsystem = "TEXTFILE";

/// The conditions the text export reports about its file.
enum TextFileError : int {
  /// TEXTFILE/1001 "Open error": the file cannot be created or opened for
  /// writing (a directory, a missing directory, no permission); retry,
  /// default. Kind kOpen, as the table layer's open error.
  kTextFileOpen = 1001,
  /// TEXTFILE/1011 "Write error": writing a block of lines, the last flush or
  /// the close fails (a full disk); the lines of that block and of every
  /// later write are lost.
  kTextFileWrite = 1011,
  /// TEXTFILE/1014 "Argument error", operation "code page <n>": the
  /// worker's nCodePage names no offered page, or "character set <name>":
  /// the connection's set is one whose texts cannot be converted. The export
  /// ends before the file is touched.
  kTextFileEncoding = 1014,
  /// TEXTFILE/1020 "Data type error", operation "<column> line <n>: U+00E9
  /// (é) not in code page 437": a text holds a character the file's
  /// encoding cannot hold (or a byte the connection's set defines no
  /// character for); default or substitute: either way the value goes in
  /// with a substitute.
  kTextFileCharacterLost = 1020,
};

/// The record of a condition for the file `fileName`, with the errno value.
ErrorRecord TextFileErrorRecord(TextFileError error, std::string fileName, int osCode);

/// The record of kTextFileEncoding or kTextFileCharacterLost, which name
/// what was refused rather than the file.
ErrorRecord TextFileValueRecord(TextFileError error, std::string operation);

}  // namespace quellar

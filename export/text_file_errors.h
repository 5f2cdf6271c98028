// The runtime errors of the text export's file: one enumerator per condition,
// each a record that names the file and carries the operating-system code.
#pragma once

#include <string>

#include "core/error.h"

namespace quellar {
inline namespace exporting {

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
};

/// The record of a condition for the file `fileName`, with the errno value.
ErrorRecord TextFileErrorRecord(TextFileError error, std::string fileName, int osCode);

}  // namespace exporting
}  // namespace quellar

/*
 * Builds the TEXTFILE records but raises none: callers hand the result to RaiseError, and the
 * can... flags set here state which answers the condition permits.
 */
#include "quellar/export/text_file_errors.h"

namespace quellar {

ErrorRecord TextFileErrorRecord(TextFileError error, std::string fileName, int osCode) {
  // Every code other than kTextFileOpen is described as a write error.
  const bool open = error == kTextFileOpen;
  // Only an open error may be retried or defaulted.
  return {.subsystem = kTextFileSubsystem,
          .subCode = error,
          .description = open ? "Open error" : "Write error",
          .fileName = std::move(fileName),
          .osCode = osCode,
          .canRetry = open,
          .canDefault = open,
          .kind = open ? ErrorKind::kOpen : ErrorKind::kOther};
}

ErrorRecord TextFileValueRecord(TextFileError error, std::string operation) {
  // A lost character (1020) permits default and substitute; kTextFileEncoding (1014) permits
  // neither.
  const bool lost = error == kTextFileCharacterLost;
  return {.subsystem = kTextFileSubsystem,
          .subCode = error,
          .description = lost ? "Data type error" : "Argument error",
          .operation = std::move(operation),
          .canDefault = lost,
          .canSubstitute = lost};
}

}  // namespace quellar

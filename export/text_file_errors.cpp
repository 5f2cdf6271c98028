/*
 * Fills the error record for a text file's failed open or write; raising it is left to the caller.
 */
#include "export/text_file_errors.h"

namespace quellar {

ErrorRecord TextFileErrorRecord(TextFileError error, std::string fileName, int osCode) {
  ErrorRecord record;
  record.subsystem = kTextFileSubsystem;
  record.subCode = error;
  record.severity = kSeverityError;
  record.fileName = std::move(fileName);
  record.osCode = osCode;
  switch (error) {
    case kTextFileOpen:
      record.description = "Open error";
      // TextFile::Open tries again on kRetry; a failed write drops its bytes, so its record sets
      // no retry.
      record.canRetry = true;
      record.canDefault = true;
      record.kind = ErrorKind::kOpen;
      break;
    case kTextFileWrite:
      record.description = "Write error";
      break;
  }
  return record;
}

}  // namespace quellar

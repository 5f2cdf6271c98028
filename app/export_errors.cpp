/*
 * Builds the records that the settings readers and the export run pass to RaiseError; nothing is
 * raised here, so stopping afterwards is left to the caller.
 */
#include "app/export_errors.h"

namespace quellar::app {

ErrorRecord ExportErrorRecord(ExportError error, std::string operation) {
  ErrorRecord record;
  record.subsystem = kExportSubsystem;
  // The enumerator's number is the code itself: kExportNotSeconds gives 1008.
  record.subCode = error;
  record.severity = kSeverityError;
  record.operation = std::move(operation);
  // Without a default case, an enumerator added but not handled here still yields a record, its
  // description left as ErrorRecord initialises it.
  switch (error) {
    case kExportUnknownType:
      record.description = "Unknown export type (dbf, text or xlsx)";
      break;
    case kExportNotASwitch:
      record.description = "Neither yes nor no";
      break;
    case kExportNoResultSet:
      record.description = "Statement without a result set";
      break;
    case kExportNotAsWritten:
      record.description = "Setting not read as written";
      break;
    case kExportUnknownCodePage:
      record.description = "Unknown code page";
      break;
    case kExportUnknownStyle:
      record.description = "Unknown text style (padded or csv)";
      break;
    case kExportSubstituted:
      record.description = "Characters replaced by a substitute";
      break;
    case kExportNotSeconds:
      record.description = "Not a whole number of seconds";
      break;
  }
  return record;
}

}  // namespace quellar::app

/*
 * Maps each table condition to a fixed row of properties, joins that row with what the caller
 * knows (subject, system code, detail) into an ErrorRecord, and can raise the record.
 * RaiseTableError builds on TableErrorRecord and reduces the handler's answer to retry or default,
 * so callers have two outcomes to handle.
 */
#include "quellar/table/table_errors.h"

#include "quellar/table/driver_name.h"

namespace quellar::table {
namespace {

// `namesFile` decides whether the caller's subject becomes the record's file name or its
// operation. `canSubstitute` stands last with a default, so rows that do not allow it can leave it
// out.
struct ErrorInfo {
  const char* subsystem;
  int code;
  const char* description;
  bool canRetry;
  bool canDefault;
  bool namesFile;
  ErrorKind kind;
  bool canSubstitute = false;
};

// Argument and alias errors belong to the command layer ("DBCMD"); the others
// to the driver that met them.
ErrorInfo Info(TableError error) {
  switch (error) {
    case TableError::kBadArgument:
      return {"DBCMD", 1014, "Argument error", false, false, false, ErrorKind::kOther};
    case TableError::kUnknownDriver:
      return {"DBCMD", 1015, "Argument error", false, false, false, ErrorKind::kOther};
    case TableError::kCreateTable:
      return {kDefaultDriver, 1004, "Create error", true, true, true, ErrorKind::kOther};
    case TableError::kCreateMemo:
      return {kDefaultDriver, 1005, "Create error", true, false, true, ErrorKind::kOther};
    case TableError::kLayoutTooLarge:
      return {kDefaultDriver, 1021, "Create error", false, false, true, ErrorKind::kOther};
    case TableError::kWrite:
      return {kDefaultDriver, 1011, "Write error", false, false, true, ErrorKind::kOther};
    case TableError::kOpen:
      // kOpen lets a handler settle a sharing violation silently.
      return {kDefaultDriver, 1001, "Open error", true, true, true, ErrorKind::kOpen};
    case TableError::kRead:
      return {kDefaultDriver, 1010, "Read error", false, true, true, ErrorKind::kOther};
    case TableError::kAliasInUse:
      return {"DBCMD", 1011, "Alias already in use", false, true, false, ErrorKind::kOther};
    case TableError::kDataType:
      return {kDefaultDriver, 1020, "Data type error", false, true, false, ErrorKind::kOther};
    // Shares code and description with kDataType; the trailing true, which allows a substitute, is
    // the only difference.
    case TableError::kCharacterLost:
      return {kDefaultDriver, 1020, "Data type error", false, true, false, ErrorKind::kOther, true};
    case TableError::kDataWidth:
      return {kDefaultDriver, 1021, "Data width error", false, true, false, ErrorKind::kOther};
  }
  return {"DBCMD", 0, "", false, false, false, ErrorKind::kOther};
}

}  // namespace

ErrorRecord TableErrorRecord(TableError error, std::string subject, int osCode, std::string detail) {
  const ErrorInfo info = Info(error);
  // The subject is moved only when the row names a file, and copied into the operation only when
  // it does not, so it is not read after the move. Without a file the detail is dropped.
  return {.subsystem = info.subsystem,
          .subCode = info.code,
          .description = info.description,
          .operation = info.namesFile ? std::move(detail) : subject,
          .fileName = info.namesFile ? std::move(subject) : std::string(),
          .osCode = osCode,
          .canRetry = info.canRetry,
          .canDefault = info.canDefault,
          .canSubstitute = info.canSubstitute,
          .kind = info.kind};
}

ErrorAction RaiseTableError(TableError error, std::string subject, int osCode, std::string detail) {
  const ErrorRecord record = TableErrorRecord(error, std::move(subject), osCode, std::move(detail));
  const ErrorAction action = RaiseError(record);
  // A retry answered to kWrite, whose row forbids it, comes back as kDefault, so a caller looping
  // on kRetry stops.
  return action == ErrorAction::kRetry && record.canRetry ? ErrorAction::kRetry : ErrorAction::kDefault;
}

}  // namespace quellar::table

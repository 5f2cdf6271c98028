// The runtime errors of the table layer: one enumerator per condition, and one
// table giving each its subsystem, code, description and the choices it allows.
#pragma once

#include <string>

#include "quellar/core/error.h"

namespace quellar::table {

/// The conditions the table layer reports. The codes repeat across
/// subsystems (1011, 1021), so the enumerators name conditions, not codes.
enum class TableError {
  kBadArgument,     ///< DBCMD/1014 "Argument error": malformed structure entry, unknown type letter, N longer than 255
  kUnknownDriver,   ///< DBCMD/1015 "Argument error": a driver name that names no known variant
  kCreateTable,     ///< DBFNTX/1004 "Create error": the table file cannot be created or emptied; retry, default
  kCreateMemo,      ///< DBFNTX/1005 "Create error": the memo file cannot be created or emptied; retry
  kLayoutTooLarge,  ///< DBFNTX/1021 "Create error": more than 2046 fields or a record longer than 65535
  kWrite,           ///< DBFNTX/1011 "Write error": a write to the table or memo file fails
  kOpen,            ///< DBFNTX/1001 "Open error": the table file cannot be opened; retry, default
  kRead,        ///< DBFNTX/1010 "Read error": a table or memo file read back contradicts itself or ends early; default
  kAliasInUse,  ///< DBCMD/1011 "Alias already in use": another open table has the alias; default
  kDataType,    ///< DBFNTX/1020 "Data type error": a value of a kind the field refuses; default
  kDataWidth,   ///< DBFNTX/1021 "Data width error": a number too wide for its N field; default
  /// DBFNTX/1020 "Data type error": a text holds a character the table's
  /// code page has no bytes for; default or substitute (either way the text
  /// goes in with the substitute)
  kCharacterLost,
};

/// The record of a condition. `subject` is the file name for file errors
/// (create, open, write) and the operation otherwise: the field name for store
/// errors, the alias, the driver name, or the field of a bad structure entry.
/// A file error may say what is wrong with the file in `detail`, which goes
/// into the operation.
ErrorRecord TableErrorRecord(TableError error, std::string subject, int osCode = 0, std::string detail = {});

/// Raises the record through the current handler. The answer is kRetry only
/// when the record allows a retry; every other answer reads as kDefault.
ErrorAction RaiseTableError(TableError error, std::string subject, int osCode = 0, std::string detail = {});

}  // namespace quellar::table

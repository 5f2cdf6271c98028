// The one error path of the library: an error record handed to the
// process-wide current handler, and the guarded region that turns records
// into exceptions within its extent.
#pragma once

#include <exception>
#include <functional>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace quellar {

/// Broad class of an error, used by handlers that settle some errors silently.
enum class ErrorKind {
  kOther,
  kZeroDivision,  ///< a division by zero that allows a substitute result
  kLock,          ///< a lock failure
  kOpen,          ///< a failure to open a file
  kAppendLock,    ///< a failed lock of an appended record
};

enum Severity { kSeverityWarning = 1, kSeverityError = 2 };

/// Made with designated initializers ({.subsystem = ..., .subCode = ...}):
/// every field has a default, so a record names only what it carries.
struct ErrorRecord {
  std::string subsystem{};  ///< "BASE", "MYSQL", "TQUELLAR", "DBFNTX", ...
  int subCode = 0;          ///< 0 when the error has none
  int severity = kSeverityError;
  std::string description{};
  std::string operation{};  ///< the call that failed, where one is known
  std::string fileName{};
  std::string sqlState{};   ///< the server's five-character SQLSTATE, for server errors
  std::string statement{};  ///< the statement the server refused, its secrets masked
  int osCode = 0;           ///< operating-system error code, 0 for none
  bool canRetry = false;
  bool canDefault = false;
  bool canSubstitute = false;
  ErrorKind kind = ErrorKind::kOther;

  bool operator==(const ErrorRecord&) const = default;
};

/// Prints every field of a record (gtest finds it for failure messages).
void PrintTo(const ErrorRecord& record, std::ostream* os);

/// What a handler that returns asks the raising operation to do.
enum class ErrorAction {
  kDefault,     ///< give up with the neutral result
  kRetry,       ///< try the operation again (only when canRetry)
  kSubstitute,  ///< go on with a substitute result (division by zero: 0)
};

using ErrorHandler = std::function<ErrorAction(const ErrorRecord&)>;

/// Hands the record to the current handler and returns its answer.
ErrorAction RaiseError(const ErrorRecord& record);

/// Installs a handler; returns the one in force before.
ErrorHandler SetErrorHandler(ErrorHandler handler);
const ErrorHandler& CurrentErrorHandler();

/// The handler in force when nothing else is installed: settles the silent
/// kinds (division by zero yields 0, a retryable lock is retried, a sharing
/// violation on open and a failed append lock set the network-error flag and
/// yield false), and otherwise prints the record and ends the process with 1.
ErrorAction DefaultErrorHandler(const ErrorRecord& record);

/// Settles the four silent kinds; returns false when the record needs a report.
bool SettleSilently(const ErrorRecord& record, ErrorAction& action);

/// The network-error flag set by the silent settling of open and lock errors.
bool& NetworkErrorFlag();

/// Functions run before the process ends after an unhandled error (for
/// instance the table layer closing its open tables).
void AddExitHook(std::function<void()> hook);
void RunExitHooks();

/// The text of a record as the unhandled-error report shows it:
/// "Error BASE/1132  Bound error: array access". The operation stands after
/// the description unless the record has a file name, or a statement (a
/// server's refusal says in its own words what failed).
std::string ErrorMessageText(const ErrorRecord& record);

/// The whole text of a record: ErrorMessageText, then the operation where
/// that left it out, the SQLSTATE and the statement where the record has
/// them, as in "Error MYSQL/1146  Table 'shop.t' doesn't exist  in LoadQuery
/// [SQLSTATE 42S02]; statement: SELECT * FROM t".
std::string ErrorWholeText(const ErrorRecord& record);

/// The exception a guarded region raises for a record; what() is the
/// record's whole text (ErrorWholeText).
class Error : public std::runtime_error {
 public:
  explicit Error(ErrorRecord record) : std::runtime_error(ErrorWholeText(record)), record_(std::move(record)) {}
  const ErrorRecord& record() const { return record_; }

 private:
  ErrorRecord record_;
};

/// The way for C++ callers to take errors as exceptions instead of through
/// the handler: within its extent every raised record is thrown as an Error;
/// the previous handler is restored on every way out of the scope, the
/// exception included. Catch the Error outside the region's scope (or use
/// RunGuarded): a record raised while it unwinds goes to the previous handler.
class GuardedRegion {
 public:
  GuardedRegion();
  ~GuardedRegion();
  GuardedRegion(const GuardedRegion&) = delete;
  GuardedRegion& operator=(const GuardedRegion&) = delete;

 private:
  ErrorHandler previous_;
};

/// Runs `body` in a guarded region. Yields the record that abandoned the
/// region, or nothing when `body` ran to its end; the previous handler is
/// in force again afterwards either way (other exceptions pass through).
std::optional<ErrorRecord> RunGuarded(const std::function<void()>& body);

/// Installs a handler that keeps every record and answers `action`; restores
/// the previous handler when destroyed. Used by tests and by callers that want
/// to inspect errors instead of reporting them. A retry is answered only to
/// records that allow one (else the default); a division by zero that allows
/// a substitute is always answered with the substitute, as the default
/// handler does.
class RecordingErrorHandler {
 public:
  explicit RecordingErrorHandler(ErrorAction action = ErrorAction::kDefault);
  ~RecordingErrorHandler();
  RecordingErrorHandler(const RecordingErrorHandler&) = delete;
  RecordingErrorHandler& operator=(const RecordingErrorHandler&) = delete;

  const std::vector<ErrorRecord>& records() const { return records_; }
  void clear() { records_.clear(); }
  void setAction(ErrorAction action) { action_ = action; }

 private:
  std::vector<ErrorRecord> records_;
  ErrorAction action_;
  ErrorHandler previous_;
};

}  // namespace quellar

/*
 * Passes each error record to one process-wide handler and supplies three to install: one that
 * reports and exits, one that throws and one that records. The handler, the exit hooks and the
 * network-error flag are function-local statics, made at first use, so that errors raised during
 * static initialization find them ready. GuardedRegion and RecordingErrorHandler swap their
 * handler in on construction and put the earlier one back on destruction, so they must end in the
 * reverse order of their making.
 */
#include "quellar/core/error.h"

#include <cstdio>
#include <cstdlib>
#include <ostream>

namespace quellar {
namespace {

ErrorHandler& Current() {
  static ErrorHandler handler = DefaultErrorHandler;
  return handler;
}

std::vector<std::function<void()>>& ExitHooks() {
  static std::vector<std::function<void()>> hooks;
  return hooks;
}

}  // namespace

ErrorAction RaiseError(const ErrorRecord& record) {
  // Copy: the handler may install another handler while it runs.
  ErrorHandler handler = Current();
  // Calling an empty std::function would throw std::bad_function_call, so an empty handler means
  // the default one.
  return handler ? handler(record) : DefaultErrorHandler(record);
}

ErrorHandler SetErrorHandler(ErrorHandler handler) {
  ErrorHandler previous = std::move(Current());
  Current() = std::move(handler);
  return previous;
}

const ErrorHandler& CurrentErrorHandler() { return Current(); }

// Settling an error only sets this to true; the returned reference lets a caller clear it before
// an operation and test it after.
bool& NetworkErrorFlag() {
  static bool flag = false;
  return flag;
}

// Writes `action` only when it returns true. A kind is settled only if the record allows the
// answer it would get; otherwise the record goes on to be reported.
bool SettleSilently(const ErrorRecord& record, ErrorAction& action) {
  switch (record.kind) {
    case ErrorKind::kZeroDivision:
      if (!record.canSubstitute) return false;
      action = ErrorAction::kSubstitute;
      return true;
    case ErrorKind::kLock:
      if (!record.canRetry) return false;
      action = ErrorAction::kRetry;
      return true;
    case ErrorKind::kOpen:
      // Only code 32, the sharing violation, is settled; a file that fails to open for another
      // reason is reported.
      if (record.osCode != 32 || !record.canDefault) return false;
      NetworkErrorFlag() = true;
      action = ErrorAction::kDefault;
      return true;
    case ErrorKind::kAppendLock:
      if (!record.canDefault) return false;
      NetworkErrorFlag() = true;
      action = ErrorAction::kDefault;
      return true;
    case ErrorKind::kOther:
      return false;
  }
  return false;
}

std::string ErrorMessageText(const ErrorRecord& record) {
  std::string text = record.severity > kSeverityWarning ? "Error" : "Warning";
  text += ' ';
  text += record.subsystem.empty() ? "???" : record.subsystem;
  text += record.subCode != 0 ? "/" + std::to_string(record.subCode) : "/???";
  if (!record.description.empty()) text += "  " + record.description;
  if (!record.fileName.empty()) {
    text += ": " + record.fileName;
  } else if (!record.operation.empty() && record.statement.empty()) {
    // A server's refusal of a statement says what failed in its own words;
    // the whole text (ErrorWholeText) adds the call and the statement.
    text += ": " + record.operation;
  }
  return text;
}

std::string ErrorWholeText(const ErrorRecord& record) {
  std::string text = ErrorMessageText(record);
  // ErrorMessageText names the operation only for a record without a file
  // name and without a statement.
  if (!record.operation.empty() && (!record.fileName.empty() || !record.statement.empty()))
    text += " in " + record.operation;
  if (!record.sqlState.empty()) text += " [SQLSTATE " + record.sqlState + "]";
  if (!record.statement.empty()) text += "; statement: " + record.statement;
  return text;
}

ErrorAction DefaultErrorHandler(const ErrorRecord& record) {
  ErrorAction action = ErrorAction::kDefault;
  if (SettleSilently(record, action)) return action;
  std::string text = ErrorMessageText(record);
  if (record.osCode != 0) text += " (DOS Error " + std::to_string(record.osCode) + ")";
  std::fprintf(stderr, "\n%s\n", text.c_str());
  std::fflush(stderr);
  // The hooks run after the message has been flushed, so the report is out even when a hook fails.
  RunExitHooks();
  // _Exit runs no atexit functions and no static destructors, which leaves the exit hooks as the
  // only cleanup.
  std::_Exit(1);
}

void AddExitHook(std::function<void()> hook) { ExitHooks().push_back(std::move(hook)); }

void RunExitHooks() {
  // Each hook runs once, also when a hook raises an error that exits again.
  auto hooks = std::move(ExitHooks());
  // A moved-from vector has unspecified content, so it is emptied explicitly. A hook added during
  // the loop lands in this list and waits for another call.
  ExitHooks().clear();
  for (auto& hook : hooks) hook();
}

void PrintTo(const ErrorRecord& r, std::ostream* os) {
  *os << "{subsystem=\"" << r.subsystem << "\" subCode=" << r.subCode << " severity=" << r.severity << " description=\""
      << r.description << "\" operation=\"" << r.operation << "\" fileName=\"" << r.fileName << "\" sqlState=\""
      << r.sqlState << "\" statement=\"" << r.statement << "\" osCode=" << r.osCode << " canRetry=" << r.canRetry
      << " canDefault=" << r.canDefault << " canSubstitute=" << r.canSubstitute << " kind=" << static_cast<int>(r.kind)
      << "}";
}

std::optional<ErrorRecord> RunGuarded(const std::function<void()>& body) {
  try {
    // The region lives inside the try block, so its destructor has restored the previous handler
    // before the catch clause runs.
    GuardedRegion region;
    body();
  } catch (const Error& e) {
    return e.record();
  }
  return std::nullopt;
}

GuardedRegion::GuardedRegion()
    : previous_(SetErrorHandler([](const ErrorRecord& record) -> ErrorAction { throw Error(record); })) {}

GuardedRegion::~GuardedRegion() { SetErrorHandler(std::move(previous_)); }

// The installed lambda holds `this`, so the object must stay where it is while installed.
// previous_ is declared last, so records_ and action_ exist before the handler can be called.
RecordingErrorHandler::RecordingErrorHandler(ErrorAction action)
    : action_(action), previous_(SetErrorHandler([this](const ErrorRecord& record) {
        records_.push_back(record);
        // Read anew for each record, so setAction takes effect from the next one.
        ErrorAction action = action_;
        if (action == ErrorAction::kRetry && !record.canRetry) action = ErrorAction::kDefault;
        // Comes last so that it overrides both the chosen action and the downgraded retry.
        if (record.kind == ErrorKind::kZeroDivision && record.canSubstitute) action = ErrorAction::kSubstitute;
        return action;
      })) {}

RecordingErrorHandler::~RecordingErrorHandler() { SetErrorHandler(std::move(previous_)); }

}  // namespace quellar

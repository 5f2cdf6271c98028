// The message is the one ErrorMessageText builds; an operating-system code
// goes on a line of its own in the box and behind the message on the error
// output.
#include "app/error_report.h"

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/call_chain.h"
#include "quellar/platform/console.h"
#include "quellar/platform/message_box.h"

namespace quellar::app {
namespace {

constexpr std::string_view kQuit = "Quit";
constexpr std::string_view kRetry = "Retry";
constexpr std::string_view kDefault = "Default";

std::string DosErrorText(int osCode) { return "(DOS Error " + std::to_string(osCode) + ")"; }

[[noreturn]] void Quit(const ErrorRecord& record) {
  std::string report = "\n" + ErrorMessageText(record);
  if (record.osCode != 0) report += " " + DosErrorText(record.osCode);
  report += "\n";
  for (const std::string& routine : CallChain()) report += "Called from " + routine + "\n";
  platform::WriteError(report);
  // The exit hooks hold the table layer's exit function; _Exit, not exit,
  // because the abandoned call chain still holds the library's objects,
  // which static destructors must not find half used. A record raised
  // while the tables close comes back here, finds the hooks spent and ends
  // the process just the same.
  RunExitHooks();
  std::_Exit(1);
}

std::vector<std::string> Choices(const ErrorRecord& record) {
  std::vector<std::string> choices{std::string(kQuit)};
  if (record.canRetry) choices.emplace_back(kRetry);
  if (record.canDefault) choices.emplace_back(kDefault);
  return choices;
}

}  // namespace

ErrorAction UnhandledErrorReport(const ErrorRecord& record) {
  ErrorAction action = ErrorAction::kDefault;
  if (SettleSilently(record, action)) return action;

  std::vector<std::string> message{ErrorMessageText(record)};
  if (record.osCode != 0) message.push_back(DosErrorText(record.osCode));
  const std::vector<std::string> choices = Choices(record);
  // The box stands until a choice is made; without a terminal to answer
  // it, "Quit" is taken.
  const std::string& choice = choices.at(static_cast<size_t>(platform::ShowMessageBox(message, choices)));
  if (choice == kRetry) return ErrorAction::kRetry;
  if (choice == kDefault) return ErrorAction::kDefault;
  Quit(record);
}

}  // namespace quellar::app

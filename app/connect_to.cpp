// The lookups stand outside the guarded region on purpose: a missing setting
// is the user's to see in the unhandled-error report, a failed connection is
// one line on the error output.
#include "app/connect_to.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "app/connection_options.h"
#include "app/settings_file.h"
#include "quellar/core/error.h"
#include "quellar/core/text.h"
#include "quellar/platform/console.h"

namespace quellar::app {
namespace {

// The leading number of a setting's text; 0 when it does not start with one.
Value NumberSetting(const Value& text) { return Value(Number::FromText(text.text())); }

// Where the connection went and what came back, on one line; the password
// stays out of it.
void ReportFailedConnection(const Value& host, const Value& port, const Value& user, const Value& dbName,
                            const ErrorRecord& failure) {
  std::string message = RTrim(ErrorMessageText(failure));
  for (char& c : message) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  platform::WriteError("Cannot connect: host " + host.text() + ", port " + port.number().plain() + ", user " +
                       user.text() + ", database " + dbName.text() + ": " + message + "\n");
}

}  // namespace

std::shared_ptr<TQuellarSrv> ConnectTo() {
  const Value settings = ReadSettingsFile(kSettingsFile);
  const Value section = settings.get(Value("mysql"));
  const Value host = section.get(Value("host"));
  const Value user = section.get(Value("user"));
  const Value password = section.get(Value("psw"));
  const Value port = NumberSetting(section.get(Value("port")));
  const Value dbName = section.get(Value("dbname"));
  const Value flags = NumberSetting(section.get(Value("flags")));
  static constexpr std::array<std::string_view, 6> kSettingKeys = {"host", "user", "psw", "port", "dbname", "flags"};
  const std::optional<Value> options = ConnectionOptions(section, kSettingKeys);
  if (!options) return nullptr;

  std::shared_ptr<TQuellarSrv> server;
  const std::optional<ErrorRecord> failure =
      RunGuarded([&] { server = TQuellarSrv::New(host, user, password, port, flags, dbName, Value(), *options); });
  if (failure) {
    ReportFailedConnection(host, port, user, dbName, *failure);
    return nullptr;
  }
  return server;
}

}  // namespace quellar::app

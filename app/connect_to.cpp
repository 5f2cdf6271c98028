// The lookups stand outside the guarded region on purpose: a missing setting
// is the user's to see in the unhandled-error report, a failed connection is
// not reported at all.
#include "app/connect_to.h"

#include "app/connection_options.h"
#include "app/settings_file.h"
#include "core/error.h"

namespace quellar::app {
namespace {

// The leading number of a setting's text; 0 when it does not start with one.
Value NumberSetting(const Value& text) { return Value(Number::FromText(text.text())); }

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
  const Value options = ConnectionOptions(section);

  std::shared_ptr<TQuellarSrv> server;
  const std::optional<ErrorRecord> failure =
      RunGuarded([&] { server = TQuellarSrv::New(host, user, password, port, flags, dbName, Value(), options); });
  if (failure) return nullptr;
  return server;
}

}  // namespace quellar::app

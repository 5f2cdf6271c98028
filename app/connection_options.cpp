#include "app/connection_options.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "app/export_errors.h"
#include "app/setting_switch.h"
#include "quellar/client/connect_options.h"
#include "quellar/core/error.h"
#include "quellar/platform/console.h"

namespace quellar::app {
namespace {

// Whole seconds as the client layer takes them: digits only, up to the
// largest int.
std::optional<int> Seconds(std::string_view text) {
  int seconds = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, seconds);
  if (text.empty() || text.front() == '-' || error != std::errc() || stop != end) return std::nullopt;
  return seconds;
}

// The text of a key line as the value its key takes, or the record that
// refuses the text.
std::optional<Value> Converted(const ConnectOptionKey& key, const std::string& text) {
  const std::string setting = std::string(key.name) + "=" + text;
  switch (key.kind) {
    case ConnectOptionKind::kText:
      return Value(text);
    case ConnectOptionKind::kLogical:
      if (const std::optional<bool> on = SwitchValue(text)) return Value(*on);
      RaiseError(ExportErrorRecord(kExportNotASwitch, setting));
      return std::nullopt;
    case ConnectOptionKind::kSeconds:
      if (const std::optional<int> seconds = Seconds(text)) return Value(*seconds);
      RaiseError(ExportErrorRecord(kExportNotSeconds, setting));
      return std::nullopt;
  }
  return std::nullopt;
}

// A key as one line can show it: control bytes become "?".
std::string Shown(const std::string& key) {
  std::string shown = key;
  std::replace_if(
      shown.begin(), shown.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }, '?');
  return shown;
}

// Keys of a settings file are case-sensitive, as every other of its keys.
bool IsOptionKey(const std::string& name) {
  return std::any_of(kConnectOptionKeys.begin(), kConnectOptionKeys.end(),
                     [&](const ConnectOptionKey& key) { return key.name == name; });
}

}  // namespace

std::optional<Value> ConnectionOptions(const Value& section, std::span<const std::string_view> settingKeys) {
  if (const HashData* keys = section.hash()) {
    for (const auto& [key, value] : keys->items()) {
      const std::string name = key.text();
      if (IsOptionKey(name) || std::find(settingKeys.begin(), settingKeys.end(), name) != settingKeys.end()) continue;
      platform::WriteError("Warning: connect.ini, section mysql: unknown key " + Shown(name) + " ignored\n");
    }
  }
  Value options;
  for (const ConnectOptionKey& key : kConnectOptionKeys) {
    if (section.keyPos(Value(key.name)) == 0) continue;
    const std::string text = section.get(Value(key.name)).text();
    if (text.empty()) continue;
    std::optional<Value> value = Converted(key, text);
    if (!value) return std::nullopt;
    if (options.isNil()) options = Value::NewHash();
    options.put(Value(key.name), *value);
  }
  return options;
}

}  // namespace quellar::app

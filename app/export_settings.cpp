// The section is optional, and so is each key: only what the user wrote
// changes the run, and a value the program cannot use is reported before
// anything is connected or written.
#include "app/export_settings.h"

#include <array>
#include <charconv>
#include <filesystem>

#include "app/export_errors.h"
#include "app/setting_switch.h"
#include "app/settings_file.h"
#include "quellar/core/character_sets.h"
#include "quellar/core/error.h"
#include "quellar/core/text.h"

namespace quellar::app {
namespace {

struct FormatName {
  std::string_view name;
  ExportFormat format;
};

constexpr std::array<FormatName, 3> kTypeNames = {{
    {"dbf", ExportFormat::kDbf},
    {"text", ExportFormat::kText},
    {"xlsx", ExportFormat::kWorkbook},
}};

// The extensions that choose a format when no type is given; the others
// leave the table, whose worker adds ".dbf" to a name without an extension.
constexpr std::array<FormatName, 3> kExtensions = {{
    {".txt", ExportFormat::kText},
    {".csv", ExportFormat::kText},
    {".xlsx", ExportFormat::kWorkbook},
}};

// The key's value, or nothing when the section does not hold the key.
std::optional<std::string> Lookup(const Value& section, std::string_view key) {
  if (section.keyPos(Value(key)) == 0) return std::nullopt;
  return section.get(Value(key)).text();
}

// A key written without a value counts as not written.
std::optional<std::string> NonEmpty(const Value& section, std::string_view key) {
  std::optional<std::string> value = Lookup(section, key);
  if (value && value->empty()) return std::nullopt;
  return value;
}

ExportFormat FormatOfFile(const std::string& file) {
  const std::string extension = std::filesystem::path(file).extension().string();
  for (const FormatName& entry : kExtensions) {
    if (CaseInsensitiveEquals(entry.name, extension)) return entry.format;
  }
  return ExportFormat::kDbf;
}

// Whether the type is one of the three; it raises EXPORT/1001 when not.
bool ReadFormat(const std::optional<std::string>& type, ExportSettings& settings) {
  if (!type) {
    settings.format = FormatOfFile(settings.file);
    return true;
  }
  for (const FormatName& entry : kTypeNames) {
    if (CaseInsensitiveEquals(entry.name, *type)) {
      settings.format = entry.format;
      return true;
    }
  }
  RaiseError(ExportErrorRecord(kExportUnknownType, "type=" + *type));
  return false;
}

// Whether the switch is absent or a yes or no; it raises EXPORT/1002 when not.
bool ReadSwitch(const Value& section, std::string_view key, std::optional<bool>& target) {
  const std::optional<std::string> value = NonEmpty(section, key);
  if (!value) return true;
  target = SwitchValue(*value);
  if (!target) {
    RaiseError(ExportErrorRecord(kExportNotASwitch, std::string(key) + "=" + *value));
    return false;
  }
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The byte of a "\xHH" escape at the start of `text`, if one stands there.
std::optional<char> HexEscape(std::string_view text) {
  if (text.size() < 4 || !text.starts_with("\\x") || HexDigit(text[2]) < 0 || HexDigit(text[3]) < 0) {
    return std::nullopt;
  }
  return static_cast<char>(HexDigit(text[2]) * 16 + HexDigit(text[3]));
}

// The code page a key names; 0 for UTF-8 where `utf8` allows it. It raises
// EXPORT/1005 when the value is neither.
bool ReadCodePage(const Value& section, std::string_view key, bool utf8, std::optional<int>& target) {
  const std::optional<std::string> value = NonEmpty(section, key);
  if (!value) return true;
  if (utf8 && (CaseInsensitiveEquals(*value, "utf-8") || CaseInsensitiveEquals(*value, "utf8"))) {
    target = 0;
    return true;
  }
  int number = 0;
  const auto [end, error] = std::from_chars(value->data(), value->data() + value->size(), number);
  if (error == std::errc() && end == value->data() + value->size() && FindCodePage(number) != nullptr) {
    target = number;
    return true;
  }
  RaiseError(ExportErrorRecord(kExportUnknownCodePage, std::string(key) + "=" + *value));
  return false;
}

// The text style; it raises EXPORT/1006 for a style that is none of the two.
bool ReadStyle(const Value& section, bool& csv) {
  const std::optional<std::string> value = NonEmpty(section, "style");
  if (!value) return true;
  csv = CaseInsensitiveEquals(*value, "csv");
  if (csv || CaseInsensitiveEquals(*value, "padded")) return true;
  RaiseError(ExportErrorRecord(kExportUnknownStyle, "style=" + *value));
  return false;
}

// Reads the settings file, raising EXPORT/1004 for the first key line of
// section "export" that the reader did not take as written: its key would
// hold a value the user did not write, or keys after it would leave the
// section, and the run would export other rows without a word.
std::optional<Value> ReadAsWritten(std::string_view fileSpec) {
  return ReadSectionAsWritten(fileSpec, kExportSection, [](const std::string& what) {
    RaiseError(ExportErrorRecord(kExportNotAsWritten, what));
  });
}

}  // namespace

std::string UnescapeSetting(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const std::string_view rest = text.substr(i);
    if (rest.starts_with("\\t")) {
      out += '\t';
      ++i;
    } else if (rest.starts_with("\\\\")) {
      out += '\\';
      ++i;
    } else if (const std::optional<char> byte = HexEscape(rest)) {
      out += *byte;
      i += 3;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string UnescapeReserved(std::string_view text) {
  // The bytes that a settings line cannot hold as such: the reader's marks,
  // the blank of "include " and of the value's trimmed ends, the line ends,
  // and the backslash itself.
  constexpr std::string_view kReserved("=#[]|\\ \t\r\n");
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const std::optional<char> byte = HexEscape(text.substr(i));
    if (byte && kReserved.find(*byte) != std::string_view::npos) {
      out += *byte;
      i += 3;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::optional<ExportSettings> ReadExportSettings(std::string_view fileSpec) {
  const std::optional<Value> settings = ReadAsWritten(fileSpec);
  if (!settings) return std::nullopt;
  ExportSettings result;
  if (settings->keyPos(Value(kExportSection)) == 0) return result;
  const Value section = settings->get(Value(kExportSection));

  if (std::optional<std::string> query = NonEmpty(section, "query")) result.query = UnescapeReserved(*query);
  if (std::optional<std::string> file = NonEmpty(section, "file")) result.file = UnescapeReserved(*file);
  if (!ReadFormat(NonEmpty(section, "type"), result)) return std::nullopt;

  std::optional<bool> substitute;
  if (!ReadSwitch(section, "substitute", substitute)) return std::nullopt;
  result.substitute = substitute.value_or(false);
  if (!ReadSwitch(section, "stream", result.stream)) return std::nullopt;
  switch (result.format) {
    case ExportFormat::kDbf:
      if (!ReadCodePage(section, "codepage", false, result.codePage)) return std::nullopt;
      break;
    case ExportFormat::kText:
      if (!ReadCodePage(section, "encoding", true, result.encoding) || !ReadStyle(section, result.csv)) {
        return std::nullopt;
      }
      if (std::optional<std::string> delimiter = Lookup(section, "delimiter")) {
        result.delimiter = UnescapeSetting(*delimiter);
      } else if (result.csv) {
        result.delimiter = ",";
      }
      if (std::optional<std::string> qualifier = Lookup(section, "qualifier")) {
        result.qualifier = UnescapeSetting(*qualifier);
      }
      if (!ReadSwitch(section, "header", result.header)) return std::nullopt;
      break;
    case ExportFormat::kWorkbook:
      if (!ReadSwitch(section, "header", result.header) || !ReadSwitch(section, "totals", result.totals)) {
        return std::nullopt;
      }
      break;
  }
  return result;
}

}  // namespace quellar::app

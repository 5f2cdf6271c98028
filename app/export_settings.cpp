// The section is optional, and so is each key: only what the user wrote
// changes the run, and a value the program cannot use is reported before
// anything is connected or written.
#include "app/export_settings.h"

#include <array>
#include <filesystem>

#include "app/export_errors.h"
#include "core/error.h"
#include "core/text.h"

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

constexpr std::array<std::string_view, 7> kYes = {"yes", "y", "true", "t", ".t.", "on", "1"};
constexpr std::array<std::string_view, 7> kNo = {"no", "n", "false", "f", ".f.", "off", "0"};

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

template <size_t N>
bool OneOf(const std::array<std::string_view, N>& words, std::string_view value) {
  for (const std::string_view word : words) {
    if (CaseInsensitiveEquals(word, value)) return true;
  }
  return false;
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
  if (OneOf(kYes, *value)) {
    target = true;
  } else if (OneOf(kNo, *value)) {
    target = false;
  } else {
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
    } else if (rest.size() >= 4 && rest.starts_with("\\x") && HexDigit(rest[2]) >= 0 && HexDigit(rest[3]) >= 0) {
      out += static_cast<char>(HexDigit(rest[2]) * 16 + HexDigit(rest[3]));
      i += 3;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::optional<ExportSettings> ReadExportSettings(const Value& settings) {
  ExportSettings result;
  if (settings.keyPos(Value(kExportSection)) == 0) return result;
  const Value section = settings.get(Value(kExportSection));

  if (std::optional<std::string> query = NonEmpty(section, "query")) result.query = *query;
  if (std::optional<std::string> file = NonEmpty(section, "file")) result.file = *file;
  if (!ReadFormat(NonEmpty(section, "type"), result)) return std::nullopt;

  switch (result.format) {
    case ExportFormat::kDbf:
      break;
    case ExportFormat::kText:
      if (std::optional<std::string> delimiter = Lookup(section, "delimiter")) {
        result.delimiter = UnescapeSetting(*delimiter);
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

// The section is optional, and so is each key; a value the program cannot
// use is reported before anything is connected or written.
#include "app/import_settings.h"

#include <charconv>

#include "app/export_settings.h"
#include "app/settings_file.h"
#include "quellar/core/text.h"

namespace quellar::app {
namespace {

// These texts name the words of kModes and kDeleted, so a word added there belongs here too.
const char* Description(ImportSettingError error) {
  switch (error) {
    case kImportUnknownMode:
      return "Unknown import mode (refuse, replace or append)";
    case kImportUnknownDeleted:
      return "Unknown choice of deleted records (skip or include)";
    case kImportCodePageNotANumber:
      return "Code page is no number";
    case kImportNotAsWritten:
      return "Setting not read as written";
  }
  return "";
}

// A key written without a value counts as not written.
std::optional<std::string> NonEmpty(const Value& section, std::string_view key) {
  // Position 0 means the key is absent, which is settled before its value is fetched.
  if (section.keyPos(Value(key)) == 0) return std::nullopt;
  std::string value = section.get(Value(key)).text();
  if (value.empty()) return std::nullopt;
  return value;
}

// The enumerator is held as an int so that Choose can serve both ImportMode and DeletedRecords;
// the caller casts it back.
struct Choice {
  std::string_view word;
  int value;
};

// The value of the word among `choices`, compared without regard to case;
// none when it is none of them.
template <size_t N>
std::optional<int> Choose(const Choice (&choices)[N], std::string_view word) {
  for (const Choice& choice : choices) {
    if (CaseInsensitiveEquals(choice.word, word)) return choice.value;
  }
  return std::nullopt;
}

constexpr Choice kModes[] = {{"refuse", static_cast<int>(ImportMode::kRefuse)},
                             {"replace", static_cast<int>(ImportMode::kReplace)},
                             {"append", static_cast<int>(ImportMode::kAppend)}};
constexpr Choice kDeleted[] = {{"skip", static_cast<int>(DeletedRecords::kSkip)},
                               {"include", static_cast<int>(DeletedRecords::kInclude)}};

}  // namespace

// The enumerator's number becomes the record's subCode, so renumbering the enumeration changes the
// reported codes.
ErrorRecord ImportSettingRecord(ImportSettingError error, std::string operation) {
  return {.subsystem = kImportSubsystem,
          .subCode = static_cast<int>(error),
          .description = Description(error),
          .operation = std::move(operation)};
}

std::optional<ImportSettings> ReadImportSettings(std::string_view fileSpec) {
  // The callback runs for the first altered key line of this section. For example, "file=a#b.dbf"
  // is cut at the "#" and raises IMPORT/1004 with an operation that starts with "file: ", and the
  // empty result then ends the read.
  const std::optional<Value> read = ReadSectionAsWritten(fileSpec, kImportSection, [](const std::string& what) {
    RaiseError(ImportSettingRecord(kImportNotAsWritten, what));
  });
  if (!read) return std::nullopt;
  const Value& settings = *read;
  ImportSettings result;
  // A missing section is no error and gives the defaults, whereas nullopt tells the caller that an
  // error was already raised.
  if (settings.keyPos(Value(kImportSection)) == 0) return result;
  const Value section = settings.get(Value(kImportSection));

  // The escapes are replaced only now, after the line was split, so "a\x23b.dbf" gives the name
  // "a#b.dbf" without starting a comment.
  if (const auto file = NonEmpty(section, "file")) result.file = UnescapeReserved(*file);
  if (const auto table = NonEmpty(section, "table")) result.options.table = UnescapeReserved(*table);
  if (const auto mode = NonEmpty(section, "mode")) {
    const std::optional<int> chosen = Choose(kModes, *mode);
    if (!chosen) {
      RaiseError(ImportSettingRecord(kImportUnknownMode, "mode=" + *mode));
      // Needed after RaiseError, so that no settings are handed on when the error handler returns.
      return std::nullopt;
    }
    result.options.mode = static_cast<ImportMode>(*chosen);
  }
  if (const auto deleted = NonEmpty(section, "deleted")) {
    const std::optional<int> chosen = Choose(kDeleted, *deleted);
    if (!chosen) {
      RaiseError(ImportSettingRecord(kImportUnknownDeleted, "deleted=" + *deleted));
      return std::nullopt;
    }
    result.options.deleted = static_cast<DeletedRecords>(*chosen);
  }
  if (const auto page = NonEmpty(section, "codepage")) {
    int number = 0;
    const auto [end, error] = std::from_chars(page->data(), page->data() + page->size(), number);
    // The whole text must be a positive int: "850" passes, "850x" stops before its end, "0" and
    // "-1" fail the sign test, and a number too large for int sets the error. Whether such a code
    // page exists is not checked here.
    if (error != std::errc() || end != page->data() + page->size() || number <= 0) {
      RaiseError(ImportSettingRecord(kImportCodePageNotANumber, "codepage=" + *page));
      return std::nullopt;
    }
    result.options.codePage = number;
  }
  return result;
}

}  // namespace quellar::app

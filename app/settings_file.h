// Reader of settings files: "[section]" headers, "key=value" lines, comments,
// continued lines and included files, returned as a table of sections.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "quellar/core/value.h"

namespace quellar::app {

/// The section that holds the key lines before the first section header.
inline constexpr std::string_view kMainSection = "MAIN";

/// What the reader made of a key line: the comment, include and section
/// header rules run before the line is split at "=", so they, and the split
/// itself, can keep less of the line than was written or read it as a line
/// of another kind.
enum class KeyLineFate {
  kStored,         ///< stored as written, its key and value trimmed
  kCutAtComment,   ///< a "#" in it: whatever stood from the "#" on is gone
  kCutAtEquals,    ///< a second "=" in it: stored without the text from there on
  kSectionHeader,  ///< a "[" with a later "]" in it: read as a section header
  kInclude,        ///< "include " in it: read as an include
};

/// A line written as a key line: a "=" whose text before it holds no "#",
/// "[", "]" or "include ", so that it reads as a key whatever follows.
struct KeyLine {
  std::string section;  ///< the section current when the line was read
  std::string key;      ///< the text before the first "=", trimmed
  KeyLineFate fate;

  bool operator==(const KeyLine&) const = default;
};

/// Told of every key line as the reader reaches it, lines of included files
/// included; a continued line is told once, joined.
using KeyLineObserver = std::function<void(const KeyLine&)>;

/// Reads the first usable file of a ";"-separated list of candidate names into
/// a case-sensitive hash from section name to a case-sensitive hash from key to
/// value text. The section kMainSection is always there. When no candidate is
/// an existing, readable file, the table holds only an empty main section;
/// nothing is reported.
///
/// Reading an absent section or key with Value::get raises the bound error
/// (BASE/1132), which is how a caller learns that a setting is missing.
/// Where users go wrong: "#" starts a comment anywhere in a line; a line with
/// "[" and a later "]" is a section header even when it looks like a key line
/// ("psw=[x]"); a line containing "include " includes the file named by the
/// rest of the line, resolved against the current directory, not against the
/// including file's folder. An `observer` learns what became of each key
/// line; the table is the same with or without one.
Value ReadSettingsFile(std::string_view fileSpec, const KeyLineObserver& observer = {});

/// An observer that keeps in `altered` the first key line of `section` that
/// the reader did not take as written (cut at a "#" or a second "=", read as
/// a section header or an include): its key would not mean what it says.
KeyLineObserver FirstAlteredLine(std::string_view section, std::optional<KeyLine>& altered);

/// The settings file's table, once every key line of `section` was taken as
/// written; for the first one that was not, `refuse` is given its key and
/// what the reader did to it ("query: a second \"=\" ends the value ...")
/// and there is no table.
std::optional<Value> ReadSectionAsWritten(std::string_view fileSpec, std::string_view section,
                                          const std::function<void(const std::string&)>& refuse);

/// What the reader did to a key line, and how to write what it took:
/// "\"#\" starts a comment (\\x23 writes \"#\")"; "" for a stored line.
std::string Alteration(KeyLineFate fate);

}  // namespace quellar::app

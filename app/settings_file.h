// Reader of settings files: "[section]" headers, "key=value" lines, comments,
// continued lines and included files, returned as a table of sections.
#pragma once

#include <string_view>

#include "core/value.h"

namespace quellar {

/// The section that holds the key lines before the first section header.
inline constexpr std::string_view kMainSection = "MAIN";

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
/// including file's folder.
Value ReadSettingsFile(std::string_view fileSpec);

}  // namespace quellar

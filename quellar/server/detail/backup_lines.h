// One-line forms of what a dump holds. A restore cuts the dump at its line
// ends, so no statement, marker or name may hold a line break of its own:
// names in marker lines have theirs escaped, and a statement whose names
// hold one is written as EXECUTE IMMEDIATE of its bytes in hexadecimal.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quellar::server::detail {

/// Whether the text holds a carriage return or a line feed.
bool HoldsLineBreak(std::string_view text);

/// The statement itself when it holds no line break, else
/// "EXECUTE IMMEDIATE X'<its bytes in hexadecimal>'", which the server runs
/// as the same statement under any SQL mode.
std::string OneLine(std::string_view statement);

/// The beginning and the end of the hexadecimal form of a statement, for
/// writers that encode it piece by piece.
inline constexpr std::string_view kWrappedBegin = "EXECUTE IMMEDIATE X'";
inline constexpr std::string_view kWrappedEnd = "'";

/// Appends the bytes as upper-case hexadecimal digits.
void AppendHex(std::string& out, std::string_view bytes);

/// The statement that a line in the hexadecimal form stands for; nothing
/// for any other line (also one whose digits do not read as bytes).
std::optional<std::string> Unwrapped(std::string_view line);

/// A name as a marker line writes it: backslash, carriage return and line
/// feed as \\, \r and \n; every other byte as it is.
std::string MarkerName(std::string_view name);

/// The name a marker line holds: the escapes of MarkerName read back; a
/// backslash before any other byte stays as written (names in dumps written
/// before they were escaped).
std::string NameFromMarker(std::string_view text);

}  // namespace quellar::server::detail

// The dump file: whether one is there, and writing a finished dump so that
// the target name never holds part of one.
#pragma once

#include <string>
#include <string_view>

namespace quellar::backup_detail {

/// Whether a file (or anything else) exists under the name; false for "".
bool FileExists(const std::string& fileName);

/// Writes `text` into a new file beside `fileName`, flushes it to the disk
/// and renames it over `fileName`: the target then holds either the whole
/// dump or what it held before. Returns "" when done, else the reason of the
/// failure; the new file is then removed.
std::string WriteDumpFile(const std::string& fileName, std::string_view text);

}  // namespace quellar::backup_detail

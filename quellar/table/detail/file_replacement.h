// Replacing a file of an earlier run by a new one: written beside it and
// renamed over it, so that its name leads to the old file whole or to the new
// one at every moment, and the old file's bytes freed on a thread of their
// own. Emptying the old file where it stands would hold the caller up while
// the system frees them: a tenth of a second and more for hundreds of
// megabytes.
#pragma once

#include <span>
#include <string>

namespace quellar::table::detail {

/// Puts a new file holding `bytes` in the place of the file at `path`, which
/// the caller holds open as `held`: the new file is written beside it as
/// `path`.PID-N.part, takes the old one's group and permission bits, and is
/// renamed over it; `held` is then closed on a thread of its own (here, when
/// the process can start none), which frees the old file's bytes. True when
/// done. False, with nothing changed and `held` still open, where a file
/// cannot be replaced so: `path` is not a regular file that only this name
/// leads to and that this process's user owns (a hard link, a symbolic link,
/// another user's file keep their place), the file has extended attributes
/// (an access control list, a security label: a new file would lack them),
/// the directory takes no new file, or a step failed; the caller then
/// empties the file in place.
bool ReplaceBeside(int held, const std::string& path, std::span<const char> bytes);

}  // namespace quellar::table::detail

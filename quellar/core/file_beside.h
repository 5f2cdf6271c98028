// A file written beside the one it replaces and renamed over it at the end,
// so that the name leads to the old file whole or to the new one at every
// moment: a write that fails part-way (a full disk, the file size limit, a
// lost connection) leaves the old file as it was. The new file is made in
// the target's directory, as a rename moves a file within one file system
// only.
#pragma once

#include <sys/stat.h>

#include <string>

namespace quellar {

/// Whether the file that `path` leads to (`named`, as lstat gave it) can be
/// replaced by a new file renamed over it with no change that its readers
/// could see: a regular file that no other name leads to, that this
/// process's user owns and that has no extended attributes (an access
/// control list, a security label), which a new file would lack and so be
/// open to more users. A hard link, a symbolic link, another user's file or
/// one with such attributes keeps its place; it is written where it stands.
bool ReplaceableByRename(const std::string& path, const struct stat& named);

/// Creates a new file beside `path` for writing, named `path`.PID-N.part (a
/// name that is taken is passed over), with `mode` as the umask narrows it.
/// Gives its descriptor and sets `partName`; -1 with errno when none can be
/// made.
int CreateBeside(const std::string& path, std::string& partName, mode_t mode);

/// Gives the file open as `fd` the group and the permission bits of `old`
/// (the group first: changing it clears the set-id bits). False, with errno,
/// when either is refused.
bool TakeModeOf(int fd, const struct stat& old);

}  // namespace quellar

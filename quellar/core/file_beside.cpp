/*
 * Supplies the steps around replacing a file by rename: the test whether it may be, the new file
 * and its mode. Writing, renaming and removing a leftover part file are the caller's.
 */
#include "quellar/core/file_beside.h"

#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>

namespace quellar {
namespace {

// Names that no two attempts, processes or runs share; O_EXCL refuses one
// that is taken.
constexpr int kAttempts = 100;

}  // namespace

bool ReplaceableByRename(const std::string& path, const struct stat& named) {
  // With no buffer llistxattr returns the size of the name list; a failure, -1, also counts as not
  // replaceable.
  return S_ISREG(named.st_mode) && named.st_nlink == 1 && named.st_uid == ::geteuid() &&
         ::llistxattr(path.c_str(), nullptr, 0) == 0;
}

int CreateBeside(const std::string& path, std::string& partName, mode_t mode) {
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    partName = path + "." + std::to_string(::getpid()) + "-" + std::to_string(attempt) + ".part";
    const int fd = ::open(partName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    // Only a taken name is worth another attempt; other failures return at once with their errno.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

bool TakeModeOf(int fd, const struct stat& old) {
  struct stat made;
  return ::fstat(fd, &made) == 0 && (made.st_gid == old.st_gid || ::fchown(fd, -1, old.st_gid) == 0) &&
         ::fchmod(fd, old.st_mode & 07777) == 0;
}

}  // namespace quellar

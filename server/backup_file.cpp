// The dump is written under a name of its own in the target's directory (a
// rename moves a file within one file system only) and renamed at the end.
#include "server/detail/backup_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

namespace quellar::backup_detail {
namespace {

std::string Reason(int code) { return std::error_code(code, std::generic_category()).message(); }

// A name beside the target that no other file has: O_EXCL refuses one that
// exists, and the mode leaves the permissions to the umask as for any file.
int CreateBeside(const std::string& fileName, std::string& partName) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    partName = fileName + "." + std::to_string(::getpid()) + "-" + std::to_string(attempt) + ".part";
    int fd = ::open(partName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    text.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

bool FileExists(const std::string& fileName) {
  struct stat info {};
  return !fileName.empty() && ::stat(fileName.c_str(), &info) == 0;
}

std::string WriteDumpFile(const std::string& fileName, std::string_view text) {
  std::string partName;
  int fd = CreateBeside(fileName, partName);
  if (fd < 0) return Reason(errno);
  bool written = WriteAll(fd, text) && ::fsync(fd) == 0;
  int code = errno;
  if (::close(fd) != 0 && written) {
    written = false;
    code = errno;
  }
  if (written && ::rename(partName.c_str(), fileName.c_str()) != 0) {
    written = false;
    code = errno;
  }
  if (written) return "";
  ::unlink(partName.c_str());
  return Reason(code);
}

}  // namespace quellar::backup_detail

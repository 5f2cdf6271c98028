// The dump is written under a name of its own in the target's directory (a
// rename moves a file within one file system only) and renamed at the end.
#include "quellar/server/detail/backup_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "quellar/core/file_beside.h"

namespace quellar::server::detail {
namespace {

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

DumpFile::DumpFile(const std::string& fileName) : fileName_(fileName) {
  // The mode leaves the permissions to the umask, as for any new file.
  fd_ = CreateBeside(fileName, partName_, 0666);
  if (fd_ < 0) {
    failure_ = errno;
    partName_.clear();  // not ours to remove
  }
  text_.reserve(kWriteSize + kWriteSize / 4);
}

DumpFile::~DumpFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!partName_.empty() && !renamed_) ::unlink(partName_.c_str());
}

void DumpFile::write() {
  if (failure_ == 0 && !WriteAll(fd_, text_)) failure_ = errno;
  text_.clear();
}

std::string DumpFile::finish() {
  write();
  if (failure_ == 0 && ::fsync(fd_) != 0) failure_ = errno;
  if (fd_ >= 0 && ::close(fd_) != 0 && failure_ == 0) failure_ = errno;
  fd_ = -1;
  if (failure_ == 0 && ::rename(partName_.c_str(), fileName_.c_str()) != 0) failure_ = errno;
  renamed_ = failure_ == 0;
  return renamed_ ? "" : std::error_code(failure_, std::generic_category()).message();
}

}  // namespace quellar::server::detail

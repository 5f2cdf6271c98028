/*
 * Opens a file read-only under a shared lock, notes its size once, and serves positioned reads
 * bounded by that size until the destructor closes the descriptor.
 */
#include "quellar/table/file_source.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "quellar/table/file_sink.h"

namespace quellar::table {

FileSource::Result FileSource::Open(const std::string& path) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return {nullptr, errno};
  int locked;
  do {
    locked = ::flock(fd, LOCK_SH | LOCK_NB);
  } while (locked != 0 && errno == EINTR);
  struct stat info;
  if (locked != 0 || ::fstat(fd, &info) != 0) {
    // The code is taken before close can overwrite errno; a failed flock skips fstat, so errno
    // still belongs to the call that failed.
    const int code = locked != 0 && errno == EWOULDBLOCK ? kSharingViolation : errno;
    ::close(fd);
    return {nullptr, code};
  }
  return {std::unique_ptr<FileSource>(new FileSource(fd, static_cast<uint64_t>(info.st_size))), 0};
}

FileSource::~FileSource() { ::close(fd_); }

bool FileSource::readAt(uint64_t offset, std::span<char> bytes) {
  // Subtracting after the first test cannot wrap, as offset plus length could: with size 100,
  // offset 90 admits at most 10 bytes.
  if (offset > size_ || bytes.size() > size_ - offset) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = ::pread(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error_ = errno;
      return false;
    }
    if (got == 0) return false;
    done += static_cast<size_t>(got);
  }
  return true;
}

}  // namespace quellar::table

#include "table/file_sink.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace quellar::table {

FileSink::Result FileSink::Open(const std::string& path, Mode mode) {
  // Close-on-exec: a child started while the table is open must not inherit
  // the descriptor, and with it the lock.
  int flags = O_RDWR | O_CLOEXEC;
  if (mode == Mode::kCreate) flags |= O_CREAT;
  int fd;
  do {
    fd = ::open(path.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return {nullptr, errno};
  // flock locks belong to the open file description, so a second open of the
  // same file in this process conflicts as well; a lock held elsewhere is a
  // sharing violation and is never waited for.
  int locked;
  do {
    locked = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (locked != 0 && errno == EINTR);
  if (locked != 0) {
    const int code = errno == EWOULDBLOCK ? kSharingViolation : errno;
    ::close(fd);
    return {nullptr, code};
  }
  return {std::unique_ptr<FileSink>(new FileSink(fd)), 0};
}

FileSink::~FileSink() { close(); }

bool FileSink::writeAt(uint64_t offset, std::span<const char> bytes) {
  if (fd_ < 0) {
    error_ = EBADF;
    return false;
  }
  const char* data = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    const ssize_t written = ::pwrite(fd_, data, left, static_cast<off_t>(offset));
    if (written < 0) {
      if (errno == EINTR) continue;
      error_ = errno;
      return false;
    }
    data += written;
    offset += static_cast<uint64_t>(written);
    left -= static_cast<size_t>(written);
  }
  return true;
}

bool FileSink::readAt(uint64_t offset, std::span<char> bytes) {
  if (fd_ < 0) {
    error_ = EBADF;
    return false;
  }
  char* data = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    const ssize_t got = ::pread(fd_, data, left, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      error_ = got < 0 ? errno : 0;
      return false;
    }
    data += got;
    offset += static_cast<uint64_t>(got);
    left -= static_cast<size_t>(got);
  }
  return true;
}

bool FileSink::truncate(uint64_t size) {
  if (fd_ < 0) {
    error_ = EBADF;
    return false;
  }
  int result;
  do {
    result = ::ftruncate(fd_, static_cast<off_t>(size));
  } while (result != 0 && errno == EINTR);
  if (result != 0) error_ = errno;
  return result == 0;
}

uint64_t FileSink::size() {
  struct stat info;
  if (fd_ < 0 || ::fstat(fd_, &info) != 0) {
    error_ = fd_ < 0 ? EBADF : errno;
    return 0;
  }
  return static_cast<uint64_t>(info.st_size);
}

void FileSink::close() {
  // Closing the descriptor releases the lock.
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

}  // namespace quellar::table

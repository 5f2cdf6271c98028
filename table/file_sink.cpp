#include "table/file_sink.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>

namespace quellar::table {
namespace {

// Hundreds of records, or hundreds of memo blocks, per system call.
constexpr size_t kRunRoom = size_t{256} * 1024;
// The memo file's header block.
constexpr size_t kAsideRoom = 512;

}  // namespace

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
  // A size that cannot be read is taken as endless: no gap is then known to
  // read as zeros.
  struct stat info;
  const uint64_t size =
      ::fstat(fd, &info) == 0 ? static_cast<uint64_t>(info.st_size) : std::numeric_limits<uint64_t>::max();
  return {std::unique_ptr<FileSink>(new FileSink(fd, size)), 0};
}

FileSink::FileSink(int fd, uint64_t size) : fd_(fd), fileSize_(size) {
  run_.reserve(kRunRoom);
  aside_.reserve(kAsideRoom);
}

FileSink::~FileSink() { close(); }

bool FileSink::meetsAside(uint64_t offset, uint64_t end) const {
  return !aside_.empty() && offset < asideStart_ + aside_.size() && asideStart_ < end;
}

bool FileSink::joinRun(uint64_t offset, std::span<const char> bytes) {
  const uint64_t end = offset + bytes.size();
  uint64_t start = offset;
  if (!run_.empty()) {
    const uint64_t runEnd = runStart_ + run_.size();
    // Behind the run only across bytes that read as zeros: those past the
    // end of the file.
    if (offset < runStart_ || (offset > runEnd && runEnd < fileSize_)) return false;
    start = runStart_;
  }
  if (end - start > run_.capacity() || meetsAside(start, std::max(end, start + run_.size()))) return false;
  runStart_ = start;
  const size_t at = static_cast<size_t>(offset - start);
  if (run_.size() < at + bytes.size()) run_.resize(at + bytes.size(), '\0');
  std::copy(bytes.begin(), bytes.end(), run_.begin() + static_cast<std::ptrdiff_t>(at));
  return true;
}

bool FileSink::writeAt(uint64_t offset, std::span<const char> bytes) {
  if (fd_ < 0) {
    error_ = EBADF;
    return false;
  }
  if (failed_) return false;
  if (joinRun(offset, bytes)) return true;
  // A small write before the run (a header) is held beside it; a write of
  // another range than the one held comes after that one, which goes first.
  if (!run_.empty() && offset + bytes.size() <= runStart_ && bytes.size() <= aside_.capacity()) {
    if (!aside_.empty() && (asideStart_ != offset || aside_.size() != bytes.size())) {
      if (!writeThrough(asideStart_, aside_)) return fail();
    }
    asideStart_ = offset;
    aside_.assign(bytes.begin(), bytes.end());
    return true;
  }
  if (!flush()) return false;
  return joinRun(offset, bytes) || writeThrough(offset, bytes) || fail();
}

bool FileSink::writeThrough(uint64_t offset, std::span<const char> bytes) {
  handingOver_ = true;
  const bool written = (first_ == nullptr || first_->flush()) && writeBytes(offset, bytes);
  // The follower's failure is its own: it shows at its next write. Its
  // flush finds this sink handing over, with nothing more to add.
  if (written && next_ != nullptr) next_->flush();
  handingOver_ = false;
  return written;
}

bool FileSink::writeBytes(uint64_t offset, std::span<const char> bytes) {
  const char* data = bytes.data();
  size_t left = bytes.size();
  const uint64_t end = offset + left;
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
  fileSize_ = std::max(fileSize_, end);
  return true;
}

bool FileSink::fail() {
  failed_ = true;
  run_.clear();
  aside_.clear();
  return false;
}

bool FileSink::flush() {
  if (fd_ < 0) {
    error_ = EBADF;
    return false;
  }
  if (failed_) return false;
  if (handingOver_) return true;
  if (!run_.empty() && !writeThrough(runStart_, run_)) return fail();
  run_.clear();
  if (!aside_.empty() && !writeThrough(asideStart_, aside_)) return fail();
  aside_.clear();
  return true;
}

bool FileSink::readAt(uint64_t offset, std::span<char> bytes) {
  if (!flush()) return false;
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
  if (!flush()) return false;
  int result;
  do {
    result = ::ftruncate(fd_, static_cast<off_t>(size));
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    error_ = errno;
    return false;
  }
  fileSize_ = size;
  return true;
}

uint64_t FileSink::size() {
  struct stat info;
  if (!flush() || ::fstat(fd_, &info) != 0) {
    if (fd_ >= 0 && !failed_) error_ = errno;
    return 0;
  }
  return static_cast<uint64_t>(info.st_size);
}

uint64_t FileSink::storedSize() {
  struct stat info;
  if (fd_ < 0 || ::fstat(fd_, &info) != 0) return 0;
  return static_cast<uint64_t>(info.st_size);
}

void FileSink::recover() {
  failed_ = false;
  run_.clear();
  aside_.clear();
  // A partial write may have grown the file beyond what this sink counted.
  fileSize_ = std::max(fileSize_, storedSize());
}

void FileSink::close() {
  // Closing the descriptor releases the lock.
  if (fd_ >= 0) {
    flush();
    ::close(fd_);
  }
  fd_ = -1;
}

}  // namespace quellar::table

#include "quellar/table/file_sink.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <initializer_list>
#include <limits>

#include "quellar/table/detail/exit_path.h"
#include "quellar/table/detail/file_replacement.h"
#include "quellar/table/detail/hand_over_thread.h"

namespace quellar::table {
namespace {

// Hundreds of records, or hundreds of memo blocks, per system call.
constexpr size_t kRunRoom = size_t{256} * 1024;
// The memo file's header block.
constexpr size_t kAsideRoom = 512;
// A sink hands its runs to a thread only after this many bytes: small files
// start none, and are written as they always were.
constexpr uint64_t kThreadAfter = uint64_t{1024} * 1024;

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

void FileSink::handOverAfter(ByteSink* first) {
  first_ = first;
  firstFile_ = dynamic_cast<FileSink*>(first);
}

void FileSink::handOverBefore(ByteSink* next) {
  next_ = next;
  nextFile_ = dynamic_cast<FileSink*>(next);
}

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
  // Bytes behind the run are appended, not zeroed first and then copied.
  if (run_.size() < at) run_.resize(at, '\0');
  const size_t over = std::min(run_.size() - at, bytes.size());
  std::copy(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(over),
            run_.begin() + static_cast<std::ptrdiff_t>(at));
  run_.insert(run_.end(), bytes.begin() + static_cast<std::ptrdiff_t>(over), bytes.end());
  return true;
}

bool FileSink::writeAt(uint64_t offset, std::span<const char> bytes) {
  if (fd_ < 0) {
    error_ = EBADF;
    return false;
  }
  if (failed_ || !noHandOverFailure()) return false;
  if (joinRun(offset, bytes)) return true;
  // A small write before the run (a header) is held beside it; a write of
  // another range than the one held comes after that one, which goes first.
  if (!run_.empty() && offset + bytes.size() <= runStart_ && bytes.size() <= aside_.capacity()) {
    if (!aside_.empty() && (asideStart_ != offset || aside_.size() != bytes.size())) {
      if (!settle()) return false;
      if (!writeThrough(asideStart_, aside_)) return fail();
    }
    asideStart_ = offset;
    aside_.assign(bytes.begin(), bytes.end());
    return true;
  }
  if (!handOverRun()) return false;
  if (joinRun(offset, bytes)) return true;
  return (settle() && writeThrough(offset, bytes)) || fail();
}

bool FileSink::handOverRun() {
  if (!handOverThreadReady()) return flush();
  queueHeld();
  return noHandOverFailure();
}

bool FileSink::handOverThreadReady() {
  if (detail::ClosingForSignal()) return false;
  // The sinks ordered with this one must share its thread, so that their
  // bytes keep their order; a sink of another kind cannot.
  if ((first_ != nullptr && firstFile_ == nullptr) || (next_ != nullptr && nextFile_ == nullptr)) return false;
  // A failed first sink fails this hand-over, as flush finds.
  if (firstFile_ != nullptr && firstFile_->failed_) return false;
  const std::initializer_list<FileSink*> others = {firstFile_, nextFile_};
  if (!thread_) {
    if (handedOver_ < kThreadAfter) return false;
    for (FileSink* other : others) {
      if (other != nullptr && other->thread_) thread_ = other->thread_;
    }
    if (!thread_) thread_ = detail::HandOverThread::Start(kRunRoom);
    if (!thread_) return false;  // no thread to be had: the caller writes
  }
  for (FileSink* other : others) {
    if (other == nullptr || other->thread_ == thread_) continue;
    if (other->thread_) return false;
    other->thread_ = thread_;
  }
  return true;
}

void FileSink::queueHeld() {
  if (handingOver_ || fd_ < 0 || failed_) return;
  handingOver_ = true;
  if (firstFile_ != nullptr) firstFile_->queueHeld();
  if (!run_.empty()) {
    fileSize_ = std::max(fileSize_, runStart_ + run_.size());
    handedOver_ += run_.size();
    thread_->take(fd_, runStart_, run_, &threadFailure_);
  }
  if (!aside_.empty()) {
    fileSize_ = std::max(fileSize_, asideStart_ + aside_.size());
    thread_->takeCopy(fd_, asideStart_, aside_, &threadFailure_);
    aside_.clear();
  }
  if (nextFile_ != nullptr) nextFile_->queueHeld();
  handingOver_ = false;
}

bool FileSink::noHandOverFailure() { return threadFailure_.load(std::memory_order_relaxed) == 0 || settle(); }

bool FileSink::settle() {
  if (!thread_) return true;
  thread_->wait();
  const int code = threadFailure_.exchange(0);
  if (code == 0) return true;
  if (code > 0) {
    error_ = code;
  } else {
    // Left undone for the failure of a sink ordered with this one: that one
    // takes its code now, so that whichever of the two is asked first, both
    // tell the same from then on.
    for (FileSink* other : {firstFile_, nextFile_}) {
      if (other != nullptr && other->thread_ == thread_) other->settle();
    }
  }
  return fail();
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
  if (const int code = detail::WriteFully(fd_, offset, bytes); code != 0) {
    error_ = code;
    return false;
  }
  fileSize_ = std::max(fileSize_, offset + bytes.size());
  handedOver_ += bytes.size();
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
  if (failed_ || !settle()) return false;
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
  if (thread_) thread_->wait();
  struct stat info;
  if (fd_ < 0 || ::fstat(fd_, &info) != 0) return 0;
  return static_cast<uint64_t>(info.st_size);
}

void FileSink::recover() {
  if (thread_) {
    thread_->wait();
    threadFailure_ = 0;
    thread_->forgetFailure();
  }
  failed_ = false;
  run_.clear();
  aside_.clear();
  // A partial write may have grown the file beyond what this sink counted.
  fileSize_ = std::max(fileSize_, storedSize());
}

bool FileSink::replaceWith(const std::string& path, std::span<const char> bytes) {
  if (fd_ < 0 || failed_ || !flush() || !detail::ReplaceBeside(fd_, path, bytes)) return false;
  fd_ = -1;  // closed by the replacement, with the lock it held
  return true;
}

void FileSink::close() {
  // Closing the descriptor releases the lock.
  if (fd_ >= 0) {
    flush();
    // A failed flush left the thread's writes of this file done as well.
    if (thread_) thread_->wait();
    ::close(fd_);
  }
  fd_ = -1;
}

}  // namespace quellar::table

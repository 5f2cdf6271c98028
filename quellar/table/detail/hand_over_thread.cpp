/*
 * Runs file writes on one background thread, fed through a fixed ring of buffers. handOver fills
 * the slot behind the queued ones and run works from the slot at first_, so the writes happen in
 * hand-over order. mutex_ guards the ring and its flags but is released during the system call, so
 * a caller can queue the next write meanwhile. A forked child bypasses the ring and the lock and
 * writes directly.
 */
#include "quellar/table/detail/hand_over_thread.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace quellar::table::detail {
namespace {

// Enough buffers for the table's and the memo file's bytes of several
// hand-overs, so that the caller seldom waits.
constexpr size_t kWrites = 8;

// Only the first failure of a sink is kept: it is the one that tells why.
void KeepFirstFailure(std::atomic<int>& failure, int code) {
  int none = 0;
  if (code != 0) failure.compare_exchange_strong(none, code);
}

}  // namespace

int WriteFully(int fd, uint64_t offset, std::span<const char> bytes) {
  const char* data = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    // A call may write less than asked: with 100 bytes left and 60 written, the next turn writes
    // 40 at offset + 60.
    const ssize_t written = ::pwrite(fd, data, left, static_cast<off_t>(offset));
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data += written;
    offset += static_cast<uint64_t>(written);
    left -= static_cast<size_t>(written);
  }
  return 0;
}

std::shared_ptr<HandOverThread> HandOverThread::Start(size_t room) {
  std::shared_ptr<HandOverThread> started(new HandOverThread(room));
  // The thread takes no signal: the handlers that close the tables run on
  // the threads that write them, and may wait for this one.
  sigset_t all, before;
  sigfillset(&all);
  // A new thread inherits its creator's mask, so the signals are blocked before it starts.
  pthread_sigmask(SIG_SETMASK, &all, &before);
  try {
    // A plain pointer, since a shared one held by the thread would keep the destructor that ends
    // it from running.
    started->thread_ = std::thread([raw = started.get()] { raw->run(); });
  } catch (const std::system_error&) {
    started.reset();
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return started;
}

HandOverThread::HandOverThread(size_t room) : writes_(kWrites), owner_(::getpid()) {
  for (Write& write : writes_) write.bytes.reserve(room);
}

HandOverThread::~HandOverThread() {
  if (!thread_.joinable()) return;
  {
    const std::lock_guard lock(mutex_);
    // Set under the lock, so that run cannot miss it between checking its condition and going to
    // sleep.
    ending_ = true;
  }
  queued_.notify_one();
  if (inOtherProcess()) {
    thread_.detach();
  } else {
    thread_.join();
  }
}

bool HandOverThread::inOtherProcess() const { return ::getpid() != owner_; }

void HandOverThread::take(int fd, uint64_t offset, std::vector<char>& bytes, std::atomic<int>* failure) {
  if (!handOver(fd, offset, bytes, failure, &bytes)) bytes.clear();
}

void HandOverThread::takeCopy(int fd, uint64_t offset, std::span<const char> bytes, std::atomic<int>* failure) {
  handOver(fd, offset, bytes, failure, nullptr);
}

bool HandOverThread::handOver(int fd, uint64_t offset, std::span<const char> bytes, std::atomic<int>* failure,
                              std::vector<char>* swapped) {
  if (inOtherProcess()) {
    KeepFirstFailure(*failure, WriteFully(fd, offset, bytes));
    return false;
  }
  std::unique_lock lock(mutex_);
  done_.wait(lock, [this] { return count_ < writes_.size(); });
  // With first_ 6 and count_ 3 in a ring of 8, the free slot is 1.
  Write& write = writes_[(first_ + count_) % writes_.size()];
  write.fd = fd;
  write.offset = offset;
  if (swapped != nullptr) {
    write.bytes.swap(*swapped);
  } else {
    write.bytes.assign(bytes.begin(), bytes.end());
  }
  write.failure = failure;
  ++count_;
  lock.unlock();
  queued_.notify_one();
  return true;
}

void HandOverThread::wait() {
  if (inOtherProcess()) return;
  std::unique_lock lock(mutex_);
  done_.wait(lock, [this] { return count_ == 0; });
}

void HandOverThread::forgetFailure() {
  const std::lock_guard lock(mutex_);
  // The sinks' failure slots keep their codes.
  failed_ = false;
}

void HandOverThread::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    queued_.wait(lock, [this] { return count_ > 0 || ending_; });
    // ending_ alone does not stop the loop: queued writes come first.
    if (count_ == 0) return;
    Write& write = writes_[first_];
    const bool skipped = failed_;
    // The slot stays counted until the write is over, so handOver cannot refill it while the lock
    // is free.
    lock.unlock();
    const int code = skipped ? HandOverThread::kFailedBefore : WriteFully(write.fd, write.offset, write.bytes);
    // Recorded before count_ drops, so a caller returning from wait finds the code.
    KeepFirstFailure(*write.failure, code);
    write.bytes.clear();
    lock.lock();
    if (code != 0) failed_ = true;
    first_ = (first_ + 1) % writes_.size();
    --count_;
    // handOver and wait sleep on done_ with different conditions, so all are woken.
    done_.notify_all();
  }
}

}  // namespace quellar::table::detail

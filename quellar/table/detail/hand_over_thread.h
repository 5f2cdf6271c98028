// A thread that does the system's writes of a table's files (the table and
// its memo file) one after another, in the order they were handed over,
// while the caller goes on gathering the next ones: copying hundreds of
// megabytes into the page cache then no longer holds up the export.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include <sys/types.h>

namespace quellar::table::detail {

/// The system's write of every byte of `bytes` at `offset`: 0, or the
/// code of the failure.
int WriteFully(int fd, uint64_t offset, std::span<const char> bytes);

class HandOverThread {
 public:
  /// What a sink's failure slot holds after a write that was not done
  /// because an earlier one handed over to the same thread had failed.
  static constexpr int kFailedBefore = -1;

  /// A running thread with room for writes of up to `room` bytes each, or
  /// null when the process cannot start a thread.
  static std::shared_ptr<HandOverThread> Start(size_t room);

  /// Waits for the writes handed over, then ends the thread.
  ~HandOverThread();
  HandOverThread(const HandOverThread&) = delete;
  HandOverThread& operator=(const HandOverThread&) = delete;

  /// Hands over the write of `bytes` at `offset` of `fd` and leaves `bytes`
  /// empty, with the room of a buffer this thread has written from. A
  /// failure goes into `failure` (the system's code, or kFailedBefore) when
  /// that still holds 0; from a failure on, the later writes are not done.
  /// Waits while every buffer is taken.
  void take(int fd, uint64_t offset, std::vector<char>& bytes, std::atomic<int>* failure);
  /// The same for bytes that stay with the caller: they are copied.
  void takeCopy(int fd, uint64_t offset, std::span<const char> bytes, std::atomic<int>* failure);

  /// Returns once every write handed over is done (or left undone after a
  /// failure). The caller may then write to the files itself. The caller
  /// holds the lock only inside these calls, so a signal handler that
  /// interrupted none of them may wait here: the table layer enters its
  /// files only under its signal deferral.
  void wait();
  /// After wait: the writes handed over from now on are done again.
  void forgetFailure();

 private:
  struct Write {
    int fd = -1;
    uint64_t offset = 0;
    std::vector<char> bytes;
    std::atomic<int>* failure = nullptr;
  };

  explicit HandOverThread(size_t room);
  // Queues the write of `bytes` in the next free buffer, swapped into it
  // from `swapped` when that is given, copied otherwise; false when the
  // caller wrote them itself.
  bool handOver(int fd, uint64_t offset, std::span<const char> bytes, std::atomic<int>* failure,
                std::vector<char>* swapped);
  void run();
  // A forked child has none of its parent's threads: there the caller
  // does the writes itself.
  bool inOtherProcess() const;

  std::mutex mutex_;
  std::condition_variable queued_;  // a write was queued, or the thread is to end
  std::condition_variable done_;    // a write was done
  std::vector<Write> writes_;       // a ring: `count_` writes from `first_` wait
  size_t first_ = 0;
  size_t count_ = 0;  // the first one is being written while the thread works
  bool failed_ = false;
  bool ending_ = false;
  pid_t owner_;
  std::thread thread_;
};

}  // namespace quellar::table::detail

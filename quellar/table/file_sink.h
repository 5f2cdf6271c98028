// A table or memo file on disk, held exclusively while open: an advisory
// lock on the open file that every other holder (another process, or another
// open of the same file in this one) respects.
#pragma once

#include <atomic>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "quellar/table/byte_sink.h"

namespace quellar::table {

namespace detail {
class HandOverThread;
}  // namespace detail

/// The operating-system code reported for a file another holder has locked:
/// the sharing violation of desktop systems, which error handlers may settle
/// silently when an open meets it.
inline constexpr int kSharingViolation = 32;

/// Writes are gathered and handed to the system in large pieces: a write
/// that continues, overlaps or (past the end of the file, where the gap
/// reads as zeros anyway) follows the gathered run joins it, and one small
/// write before the run (a header rewritten again and again) is held beside
/// it until a write of another range takes its place. Reads, size, truncate,
/// flush and close hand everything over first. The bytes a file ends up with
/// are those of the writes in their order.
///
/// Once a sink has handed a megabyte over, the hand-overs of full runs go to
/// a thread of their own (one for the sinks ordered by handOverAfter and
/// handOverBefore, in the order of their hand-overs), while the caller
/// gathers the next run; everything else (reads, size, truncate, flush,
/// close, the writes that do not fit a run) waits for that thread first and
/// is done by the caller itself. A signal handler closing the tables hands
/// nothing more to the thread: it waits for it and writes the rest itself.
///
/// Where users go wrong: a write that returns true has only been taken; its
/// failure shows at a later write or at the flush that hands it over. From a
/// failed hand-over on, every write, truncate and flush fails with that
/// code, so that nothing written later (a header counting records) can claim
/// bytes the file lacks; and the hand-overs of the ordered sinks queued
/// behind it are not done either, each of those sinks failing with its code
/// unchanged. Whichever sink of the two learns of such a failure first, the
/// other's error() holds its own code by the time that call returns: the
/// code stays with the file whose write failed, whatever the order.
class FileSink final : public ByteSink {
 public:
  enum class Mode {
    kCreate,  ///< create the file when it is missing; an existing one is kept until truncated
    kOpen,    ///< the file must exist
  };

  /// An open and locked file, or the operating-system code of the failure
  /// (kSharingViolation when another holder has the file locked).
  struct Result {
    std::unique_ptr<FileSink> file;
    int osCode = 0;
  };

  /// Opens `path` for reading and writing and locks it exclusively without
  /// waiting. Nothing in an existing file is changed.
  static Result Open(const std::string& path, Mode mode);

  /// Flushes and closes.
  ~FileSink() override;
  FileSink(const FileSink&) = delete;
  FileSink& operator=(const FileSink&) = delete;

  bool writeAt(uint64_t offset, std::span<const char> bytes) override;
  bool readAt(uint64_t offset, std::span<char> bytes) override;
  bool truncate(uint64_t size) override;
  uint64_t size() override;
  int error() const override { return error_; }
  bool flush() override;
  /// Flushes (a failure stays readable through error()) and releases the file.
  void close() override;
  /// Puts a new file holding `bytes` in the place of this one at `path`, its
  /// name (detail::ReplaceBeside: written beside it and renamed over it), and
  /// lets go of this one, whose bytes are freed on a thread of their own.
  /// False, with this file open and unchanged, where it cannot be replaced so.
  bool replaceWith(const std::string& path, std::span<const char> bytes);
  uint64_t storedSize() override;
  void recover() override;
  void handOverAfter(ByteSink* first) override;
  void handOverBefore(ByteSink* next) override;

 private:
  FileSink(int fd, uint64_t size);

  // Hands the run (and the write held beside it) over when the run is full:
  // to the thread once there is one or the sink has handed enough over,
  // else at once, as flush does.
  bool handOverRun();
  // Whether the hand-overs of the ordered sinks can go to a thread, which
  // is started (or taken over from one of them) when there is none yet.
  bool handOverThreadReady();
  // Queues everything held, the sink to hand over first going first and
  // the next one following.
  void queueHeld();
  // Waits for the thread to finish every write handed over; false (the sink
  // failed with the code of the first failure) when one of its own failed
  // or was not done, and then the ordered sink whose write failed has
  // failed with its code too.
  bool settle();
  // Takes a failure of the thread's writes over without waiting, when one
  // is known; false then.
  bool noHandOverFailure();

  // Whether [offset, end) meets the range of the write held beside the run.
  bool meetsAside(uint64_t offset, uint64_t end) const;
  // Joins the run when the bytes continue, overlap or follow it; false when
  // they do not, or when they would not fit its room.
  bool joinRun(uint64_t offset, std::span<const char> bytes);
  // The system's write of all the bytes; false (and error_) on failure.
  // The sink to hand over first goes first, and its failure fails this
  // write with error_ left as it was; the sink to hand over next follows.
  bool writeThrough(uint64_t offset, std::span<const char> bytes);
  // The system's write of writeThrough.
  bool writeBytes(uint64_t offset, std::span<const char> bytes);
  // Marks the sink failed with the code in error_.
  bool fail();

  int fd_;
  ByteSink* first_ = nullptr;
  ByteSink* next_ = nullptr;
  // The same two when they are file sinks, which can share the thread.
  FileSink* firstFile_ = nullptr;
  FileSink* nextFile_ = nullptr;
  std::shared_ptr<detail::HandOverThread> thread_;
  // The first failure of a write the thread did for this sink (0: none).
  std::atomic<int> threadFailure_ = 0;
  uint64_t handedOver_ = 0;  // bytes this sink handed over itself
  // Set while this sink hands bytes over: a flush asked meanwhile by the
  // sink before or after it has nothing to add.
  bool handingOver_ = false;
  int error_ = 0;
  bool failed_ = false;
  uint64_t fileSize_;  // the file's size on disk, as far as this sink changed it
  uint64_t runStart_ = 0;
  std::vector<char> run_;  // room reserved at open, never grown: flushing allocates nothing
  uint64_t asideStart_ = 0;
  std::vector<char> aside_;
};

}  // namespace quellar::table

// Deflates one long stream in pieces on several threads, as the parallel
// gzip tools do: each piece is compressed on its own and ended by a sync
// flush, so that the pieces joined in order form one raw deflate stream, and
// the CRC-32 of the whole is combined from theirs. The output comes out in
// order; only a few pieces are in flight at a time, so memory stays bounded.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace quellar::workbook::detail {

/// The processors this process may run on (its affinity), at least 1.
unsigned AvailableProcessors();

class ParallelDeflate {
 public:
  /// Compressed bytes in stream order.
  using Output = std::function<void(std::string_view)>;

  /// Deflates at zlib's `level` on `threads` threads (none: on the caller's;
  /// fewer where the process cannot start them all).
  ParallelDeflate(int level, unsigned threads, Output output);
  /// Stops the threads; pieces still in flight are dropped.
  ~ParallelDeflate();
  ParallelDeflate(const ParallelDeflate&) = delete;
  ParallelDeflate& operator=(const ParallelDeflate&) = delete;

  /// Hands over the next piece of the stream; `piece` comes back empty with
  /// room to fill again. Waits while too many pieces are in flight.
  void add(std::string& piece);
  /// Deflates what is still in flight and ends the stream with its final
  /// block. Throws WriteError when zlib fails.
  void finish();

  uint32_t crc() const { return crc_; }
  uint64_t size() const { return size_; }

 private:
  struct Piece;
  struct Compressor;

  void work();
  // Passes on the pieces at the front that are done; with `wait`, waits for
  // the front one first.
  void drain(bool wait);
  void emit(Piece& piece);

  const int level_;
  const Output output_;
  std::unique_ptr<Compressor> inline_;  // when there are no threads
  std::mutex mutex_;
  std::condition_variable ready_;              // a piece was added, or stop
  std::condition_variable done_;               // a piece was deflated
  std::deque<std::unique_ptr<Piece>> pieces_;  // in stream order
  size_t next_ = 0;                            // pieces_[next_] is the first not yet taken
  std::vector<std::unique_ptr<Piece>> spare_;  // emptied pieces, kept for their room
  bool stop_ = false;
  size_t limit_ = 0;  // pieces in flight at most
  std::vector<std::thread> threads_;
  uint32_t crc_ = 0;
  uint64_t size_ = 0;
};

}  // namespace quellar::workbook::detail

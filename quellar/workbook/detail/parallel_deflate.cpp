#include "quellar/workbook/detail/parallel_deflate.h"

#include <sched.h>
#include <zlib.h>

#include <cstring>
#include <system_error>
#include <utility>

#include "quellar/workbook/write_error.h"

namespace quellar::workbook::detail {

unsigned AvailableProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  const int count = CPU_COUNT(&set);
  return count > 0 ? static_cast<unsigned>(count) : 1;
}

// Room for compressed bytes that is not cleared first: only the pages the
// compressor writes are touched, a small part of a piece of XML.
struct PackedBytes {
  std::unique_ptr<char[]> bytes;
  size_t room = 0;
  size_t size = 0;

  // At least `n` bytes of room, keeping the `size` bytes held.
  void reserve(size_t n) {
    if (n <= room) return;
    auto larger = std::make_unique_for_overwrite<char[]>(n);
    if (size != 0) std::memcpy(larger.get(), bytes.get(), size);
    bytes = std::move(larger);
    room = n;
  }
};

struct ParallelDeflate::Piece {
  std::string raw;
  PackedBytes packed;
  uint32_t crc = 0;
  bool done = false;
  bool failed = false;
};

// One zlib stream, reset for each piece: a raw deflate stream (no zlib
// header), since the zip container carries its own CRC.
struct ParallelDeflate::Compressor {
  explicit Compressor(int level) {
    constexpr int kRawWindowBits = -15;
    constexpr int kMemoryLevel = 8;
    ready = deflateInit2(&stream, level, Z_DEFLATED, kRawWindowBits, kMemoryLevel, Z_DEFAULT_STRATEGY) == Z_OK;
  }
  ~Compressor() {
    if (ready) deflateEnd(&stream);
  }
  Compressor(const Compressor&) = delete;
  Compressor& operator=(const Compressor&) = delete;

  // Deflates `piece.raw` into `piece.packed`, ended by a sync flush (an empty
  // stored block), so that the next piece can follow at a byte boundary.
  void run(Piece& piece) {
    piece.crc = static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(piece.raw.data()), static_cast<uInt>(piece.raw.size())));
    piece.failed = !ready || deflateReset(&stream) != Z_OK;
    if (piece.failed) return;
    constexpr size_t kFlushRoom = 16;
    PackedBytes& out = piece.packed;
    out.size = 0;
    out.reserve(deflateBound(&stream, piece.raw.size()) + kFlushRoom);
    stream.next_in = reinterpret_cast<Bytef*>(piece.raw.data());
    stream.avail_in = static_cast<uInt>(piece.raw.size());
    for (;;) {
      stream.next_out = reinterpret_cast<Bytef*>(out.bytes.get() + out.size);
      stream.avail_out = static_cast<uInt>(out.room - out.size);
      const int status = deflate(&stream, Z_SYNC_FLUSH);
      out.size = out.room - stream.avail_out;
      if (status != Z_OK && status != Z_BUF_ERROR) {
        piece.failed = true;
        return;
      }
      if (stream.avail_out != 0) break;
      out.reserve(out.room * 2);
    }
  }

  z_stream stream{};
  bool ready = false;
};

ParallelDeflate::ParallelDeflate(int level, unsigned threads, Output output)
    : level_(level), output_(std::move(output)) {
  threads_.reserve(threads);
  for (unsigned i = 0; i < threads; ++i) {
    // Where the process may start no more threads, the pieces are deflated
    // on those it has, or on the caller's: the stream is the same.
    try {
      threads_.emplace_back([this] { work(); });
    } catch (const std::system_error&) {
      break;
    }
  }
  if (threads_.empty()) {
    inline_ = std::make_unique<Compressor>(level);
    return;
  }
  // One piece for each thread and two more, so that no thread waits for work
  // while the oldest piece is written.
  limit_ = threads_.size() + 2;
}

ParallelDeflate::~ParallelDeflate() {
  {
    const std::lock_guard lock(mutex_);
    stop_ = true;
  }
  ready_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void ParallelDeflate::work() {
  Compressor compressor(level_);
  std::unique_lock lock(mutex_);
  for (;;) {
    ready_.wait(lock, [&] { return stop_ || next_ < pieces_.size(); });
    if (stop_) return;
    Piece& piece = *pieces_[next_++];
    lock.unlock();
    compressor.run(piece);
    lock.lock();
    piece.done = true;
    done_.notify_all();
  }
}

void ParallelDeflate::add(std::string& piece) {
  if (piece.empty()) return;
  std::unique_ptr<Piece> next;
  if (!spare_.empty()) {
    next = std::move(spare_.back());
    spare_.pop_back();
  } else {
    next = std::make_unique<Piece>();
  }
  std::swap(next->raw, piece);
  piece.clear();
  if (inline_) {
    inline_->run(*next);
    emit(*next);
    std::swap(next->raw, piece);
    piece.clear();
    spare_.push_back(std::move(next));
    return;
  }
  {
    const std::lock_guard lock(mutex_);
    pieces_.push_back(std::move(next));
  }
  ready_.notify_one();
  drain(false);
  while (pieces_.size() >= limit_) drain(true);
}

void ParallelDeflate::drain(bool wait) {
  std::unique_lock lock(mutex_);
  if (wait) done_.wait(lock, [&] { return pieces_.front()->done; });
  while (!pieces_.empty() && pieces_.front()->done) {
    std::unique_ptr<Piece> piece = std::move(pieces_.front());
    pieces_.pop_front();
    --next_;
    lock.unlock();
    emit(*piece);
    piece->done = false;
    piece->raw.clear();
    spare_.push_back(std::move(piece));
    lock.lock();
  }
}

void ParallelDeflate::emit(Piece& piece) {
  if (piece.failed) throw WriteError("SaveAs: the sheet could not be compressed");
  crc_ = static_cast<uint32_t>(crc32_combine(crc_, piece.crc, static_cast<z_off_t>(piece.raw.size())));
  size_ += piece.raw.size();
  output_(std::string_view(piece.packed.bytes.get(), piece.packed.size));
}

void ParallelDeflate::finish() {
  while (!pieces_.empty()) drain(true);
  // The final block: fixed codes with nothing but the end-of-block code.
  static constexpr char kFinalBlock[] = {0x03, 0x00};
  output_(std::string_view(kFinalBlock, sizeof kFinalBlock));
}

}  // namespace quellar::workbook::detail

// Where the bytes of a table or memo file go: a small interface, so that the
// writer runs the same over a locked file on disk and over memory in tests.
#pragma once

#include <cstdint>
#include <span>

namespace quellar::table {

class ByteSink {
 public:
  virtual ~ByteSink() = default;

  /// Writes every byte at `offset`, growing the file as needed; false when
  /// the write fails (error() tells why).
  virtual bool writeAt(uint64_t offset, std::span<const char> bytes) = 0;
  /// Fills `bytes` from `offset`; false when the file ends first or the read fails.
  virtual bool readAt(uint64_t offset, std::span<char> bytes) = 0;
  /// Cuts the file (or extends it with zero bytes) to `size` bytes.
  virtual bool truncate(uint64_t size) = 0;
  /// The current size in bytes.
  virtual uint64_t size() = 0;
  /// The operating-system code of the last failure, 0 when there was none.
  virtual int error() const = 0;
  /// Hands every byte the sink still holds back to the file; false when
  /// that fails (error() tells why). A sink that holds nothing back has
  /// nothing to do. Safe inside a signal handler.
  virtual bool flush() { return true; }
  /// Ends the hold on the file; later calls fail. Safe inside a signal handler.
  virtual void close() = 0;

  /// The bytes the file holds now, without handing anything over; what a
  /// failed write left on disk.
  virtual uint64_t storedSize() { return size(); }
  /// After a failure: drops the bytes held back and the failure itself, so
  /// that the caller can make the file agree with what it holds; error()
  /// keeps the code of the failure. Safe inside a signal handler.
  virtual void recover() {}
  /// Makes `first` (null: none) hand over everything it holds before this
  /// sink hands over anything, and fails this sink's hand-over when that
  /// fails: the memo texts reach the disk before the records that refer to
  /// them. A sink that holds nothing back has nothing to order.
  virtual void handOverAfter(ByteSink* first) { static_cast<void>(first); }
  /// Makes `next` (null: none) hand over what it holds each time this sink
  /// has handed over its own bytes: the records follow their memo texts.
  virtual void handOverBefore(ByteSink* next) { static_cast<void>(next); }
};

}  // namespace quellar::table

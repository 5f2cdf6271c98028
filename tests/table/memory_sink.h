// A ByteSink over memory, so the writer's bytes can be compared whole
// without a file; it can be told to fail a chosen write, or to hold no more
// than so many bytes, as a full disk does.
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <string>

#include "quellar/table/byte_sink.h"

namespace quellar::table::test {

class MemorySink final : public ByteSink {
 public:
  /// `bytes` outlives the sink, so a test reads it after the writer closed.
  explicit MemorySink(std::shared_ptr<std::string> bytes) : bytes_(std::move(bytes)) {}

  /// The write with this number (from 1, counted over the sink's life) and
  /// every later one fail with ENOSPC until cleared with 0.
  void failFromWrite(int number) { failFrom_ = number; }
  int writes() const { return writes_; }
  /// From now on the bytes never grow beyond `size`: a write that would
  /// writes what fits and fails with ENOSPC, and so does a truncate.
  void limitSize(uint64_t size) { limit_ = size; }

  bool writeAt(uint64_t offset, std::span<const char> bytes) override {
    ++writes_;
    if (closed_ || (failFrom_ > 0 && writes_ >= failFrom_)) {
      error_ = closed_ ? EBADF : ENOSPC;
      return false;
    }
    const uint64_t end = std::min<uint64_t>(offset + bytes.size(), std::max<uint64_t>(limit_, bytes_->size()));
    const size_t fits = offset < end ? static_cast<size_t>(end - offset) : 0;
    if (bytes_->size() < offset + fits) bytes_->resize(offset + fits, '\0');
    std::copy_n(bytes.begin(), fits, bytes_->begin() + static_cast<std::ptrdiff_t>(offset));
    if (fits < bytes.size()) {
      error_ = ENOSPC;
      return false;
    }
    return true;
  }
  bool readAt(uint64_t offset, std::span<char> bytes) override {
    if (closed_ || offset + bytes.size() > bytes_->size()) return false;
    std::copy_n(bytes_->begin() + static_cast<std::ptrdiff_t>(offset), bytes.size(), bytes.begin());
    return true;
  }
  bool truncate(uint64_t size) override {
    if (closed_ || size > std::max<uint64_t>(limit_, bytes_->size())) return false;
    bytes_->resize(size, '\0');
    return true;
  }
  uint64_t size() override { return bytes_->size(); }
  int error() const override { return error_; }
  void close() override { closed_ = true; }
  bool closed() const { return closed_; }

 private:
  std::shared_ptr<std::string> bytes_;
  uint64_t limit_ = UINT64_MAX;
  int failFrom_ = 0;
  int writes_ = 0;
  int error_ = 0;
  bool closed_ = false;
};

}  // namespace quellar::table::test

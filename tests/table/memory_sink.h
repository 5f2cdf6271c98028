// A ByteSink over memory, so the writer's bytes can be compared whole
// without a file; it can be told to fail a chosen write.
#pragma once

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>

#include "table/byte_sink.h"

namespace quellar::table::test {

class MemorySink final : public ByteSink {
 public:
  /// `bytes` outlives the sink, so a test reads it after the writer closed.
  explicit MemorySink(std::shared_ptr<std::string> bytes) : bytes_(std::move(bytes)) {}

  /// The write with this number (from 1, counted over the sink's life) and
  /// every later one fail with ENOSPC until cleared with 0.
  void failFromWrite(int number) { failFrom_ = number; }
  int writes() const { return writes_; }

  bool writeAt(uint64_t offset, std::span<const char> bytes) override {
    ++writes_;
    if (closed_ || (failFrom_ > 0 && writes_ >= failFrom_)) {
      error_ = closed_ ? EBADF : ENOSPC;
      return false;
    }
    if (bytes_->size() < offset + bytes.size()) bytes_->resize(offset + bytes.size(), '\0');
    std::copy(bytes.begin(), bytes.end(), bytes_->begin() + static_cast<std::ptrdiff_t>(offset));
    return true;
  }
  bool readAt(uint64_t offset, std::span<char> bytes) override {
    if (closed_ || offset + bytes.size() > bytes_->size()) return false;
    std::copy_n(bytes_->begin() + static_cast<std::ptrdiff_t>(offset), bytes.size(), bytes.begin());
    return true;
  }
  bool truncate(uint64_t size) override {
    if (closed_) return false;
    bytes_->resize(size, '\0');
    return true;
  }
  uint64_t size() override { return bytes_->size(); }
  int error() const override { return error_; }
  void close() override { closed_ = true; }
  bool closed() const { return closed_; }

 private:
  std::shared_ptr<std::string> bytes_;
  int failFrom_ = 0;
  int writes_ = 0;
  int error_ = 0;
  bool closed_ = false;
};

}  // namespace quellar::table::test

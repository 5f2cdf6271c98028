// Collects console output and hands it to the sink in few, larger writes.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "quellar/platform/output_sink.h"

namespace quellar::platform::detail {

class OutputBuffer {
 public:
  explicit OutputBuffer(std::unique_ptr<OutputSink> sink) : sink_(std::move(sink)) {}

  void Append(std::string_view bytes) { bytes_.append(bytes); }
  void Append(char byte) { bytes_.push_back(byte); }

  /// Hands everything collected so far to the sink.
  void Flush();
  /// Flushes when enough has collected, or when the last flush lies long
  /// enough back that a person watching would see the output lag.
  void FlushIfDue();

 private:
  static constexpr std::size_t kFlushSize = 4096;
  static constexpr std::chrono::milliseconds kFlushInterval{50};

  std::unique_ptr<OutputSink> sink_;
  std::string bytes_;
  std::chrono::nanoseconds last_flush_{};  // on the coarse monotonic clock
};

}  // namespace quellar::platform::detail

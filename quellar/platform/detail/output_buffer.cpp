#include "quellar/platform/detail/output_buffer.h"

#include <ctime>

namespace quellar::platform::detail {
namespace {

// The coarse monotonic clock: its few milliseconds of resolution are far
// below the flush interval, and it costs a fraction of the precise clock,
// which matters as FlushIfDue runs for every update of a progress line.
std::chrono::nanoseconds CoarseNow() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

}  // namespace

void OutputBuffer::Flush() {
  last_flush_ = CoarseNow();
  if (bytes_.empty()) return;
  sink_->Write(bytes_);
  bytes_.clear();
}

void OutputBuffer::FlushIfDue() {
  if (bytes_.empty()) return;
  // After a quiet spell the first change goes out at once; a burst of
  // changes (a progress line rewritten per row) goes out once per interval.
  if (bytes_.size() >= kFlushSize || CoarseNow() - last_flush_ >= kFlushInterval) {
    Flush();
  }
}

}  // namespace quellar::platform::detail

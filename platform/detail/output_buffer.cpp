#include "platform/detail/output_buffer.h"

namespace quellar::platform::detail {

void OutputBuffer::Flush() {
  last_flush_ = std::chrono::steady_clock::now();
  if (bytes_.empty()) return;
  sink_->Write(bytes_);
  bytes_.clear();
}

void OutputBuffer::FlushIfDue() {
  if (bytes_.empty()) return;
  // After a quiet spell the first change goes out at once; a burst of
  // changes (a progress line rewritten per row) goes out once per interval.
  if (bytes_.size() >= kFlushSize || std::chrono::steady_clock::now() - last_flush_ >= kFlushInterval) {
    Flush();
  }
}

}  // namespace quellar::platform::detail

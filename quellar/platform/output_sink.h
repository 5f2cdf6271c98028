// Where console output goes: a small sink interface, so that the console can
// write to a file descriptor in the program and to memory in tests.
#pragma once

#include <string_view>

namespace quellar::platform {

class OutputSink {
 public:
  virtual ~OutputSink() = default;
  /// Writes all of `bytes`. A failure is dropped: console output has no one
  /// left to report it to.
  virtual void Write(std::string_view bytes) = 0;
};

/// Writes to a file descriptor that it does not own.
class FdSink : public OutputSink {
 public:
  explicit FdSink(int fd) : fd_(fd) {}
  void Write(std::string_view bytes) override;

 private:
  int fd_;
};

}  // namespace quellar::platform

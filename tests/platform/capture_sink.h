// An output sink that keeps what the console sends, and in how many writes.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "quellar/platform/console.h"

namespace quellar::platform::test {

struct Captured {
  std::string bytes;
  int writes = 0;
};

class CaptureSink : public OutputSink {
 public:
  explicit CaptureSink(Captured& captured) : captured_(captured) {}
  void Write(std::string_view bytes) override {
    captured_.bytes.append(bytes);
    ++captured_.writes;
  }

 private:
  Captured& captured_;
};

inline std::unique_ptr<OutputSink> CaptureInto(Captured& captured) { return std::make_unique<CaptureSink>(captured); }

}  // namespace quellar::platform::test

// A table or memo file on disk, held exclusively while open: an advisory
// lock on the open file that every other holder (another process, or another
// open of the same file in this one) respects.
#pragma once

#include <memory>
#include <string>

#include "table/byte_sink.h"

namespace quellar::table {

/// The operating-system code reported for a file another holder has locked:
/// the sharing violation of desktop systems, which error handlers may settle
/// silently when an open meets it.
inline constexpr int kSharingViolation = 32;

class FileSink final : public ByteSink {
 public:
  enum class Mode {
    kCreate,  ///< create the file when it is missing; an existing one is kept until truncated
    kOpen,    ///< the file must exist
  };

  /// An open and locked file, or the operating-system code of the failure
  /// (kSharingViolation when another holder has the file locked).
  struct Result {
    std::unique_ptr<FileSink> file;
    int osCode = 0;
  };

  /// Opens `path` for reading and writing and locks it exclusively without
  /// waiting. Nothing in an existing file is changed.
  static Result Open(const std::string& path, Mode mode);

  ~FileSink() override;
  FileSink(const FileSink&) = delete;
  FileSink& operator=(const FileSink&) = delete;

  bool writeAt(uint64_t offset, std::span<const char> bytes) override;
  bool readAt(uint64_t offset, std::span<char> bytes) override;
  bool truncate(uint64_t size) override;
  uint64_t size() override;
  int error() const override { return error_; }
  void close() override;

 private:
  explicit FileSink(int fd) : fd_(fd) {}

  int fd_;
  int error_ = 0;
};

}  // namespace quellar::table

// A table or memo file opened for reading only, under a shared lock: other
// readers may hold it at the same time, a writer (which locks exclusively)
// may not, so the bytes cannot change while they are read.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace quellar::table {

class FileSource {
 public:
  /// An open file, or the operating-system code of the failure
  /// (kSharingViolation of file_sink.h when a writer holds the file).
  struct Result {
    std::unique_ptr<FileSource> file;
    int osCode = 0;
  };

  /// Opens `path` for reading and takes a shared lock without waiting.
  static Result Open(const std::string& path);

  ~FileSource();
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  /// Fills `bytes` from `offset`; false when the file ends first or the
  /// read fails (error() then tells why; a file that ends first leaves it 0).
  bool readAt(uint64_t offset, std::span<char> bytes);
  /// The size the file had when it was opened, which the lock keeps.
  uint64_t size() const { return size_; }
  /// The operating-system code of the last failed read, 0 when there was none.
  int error() const { return error_; }

 private:
  FileSource(int fd, uint64_t size) : fd_(fd), size_(size) {}

  int fd_;
  uint64_t size_;
  int error_ = 0;
};

}  // namespace quellar::table

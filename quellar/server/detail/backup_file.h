// The dump file: whether one is there, and writing a dump as it grows so
// that the target name never holds part of one.
#pragma once

#include <string>
#include <string_view>

namespace quellar::server::detail {

/// Whether a file (or anything else) exists under the name; false for "".
bool FileExists(const std::string& fileName);

/// A dump being written: into a new file beside the target, in large
/// writes as its text grows, flushed to the disk and renamed over the target
/// at the end, so that the target holds either the whole dump or what it
/// held before. A failure (the file cannot be created, the disk is full) is
/// kept and reported by finish; the writes after it do nothing.
class DumpFile {
 public:
  explicit DumpFile(const std::string& fileName);
  /// Removes the new file unless finish renamed it.
  ~DumpFile();
  DumpFile(const DumpFile&) = delete;
  DumpFile& operator=(const DumpFile&) = delete;

  /// The text not yet written; callers append to it and call flush.
  std::string& text() { return text_; }
  /// Writes the text once enough of it has gathered.
  void flush() {
    if (text_.size() >= kWriteSize) write();
  }
  /// Writes the rest, flushes the file to the disk and renames it over the
  /// target. "" when done, else the reason of the first failure; the new
  /// file is then removed.
  std::string finish();

 private:
  static constexpr size_t kWriteSize = size_t{1} << 20;
  void write();

  std::string fileName_;
  std::string partName_;
  int fd_ = -1;
  int failure_ = 0;  // errno of the first failure
  bool renamed_ = false;
  std::string text_;
};

}  // namespace quellar::server::detail

// The file a text export writes: created when missing, then emptied or
// appended to, and written through a buffer, so that a line costs no system
// call of its own. Failures go through the error path naming the file, and
// leave it ending after its last whole line.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "quellar/table/exit_path.h"

namespace quellar {

class TextFile {
 public:
  /// Opens `name` exactly as given for writing, creating an empty file when
  /// none exists. With `append` the bytes go to the end of the file;
  /// without it the file is emptied first. When it cannot be opened,
  /// TEXTFILE/1001 is raised naming the file; a handler answering kRetry
  /// makes it try again, any other answer gives null.
  static std::unique_ptr<TextFile> Open(std::string name, bool append);

  /// A file not closed by Close (an export abandoned by an exception) still
  /// gets the bytes written so far, without a report.
  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  /// The operating-system descriptor of the open file.
  int descriptor() const { return fd_; }

  /// Adds one line: bytes that reach the file whole or not at all. When a
  /// write fails (a full disk, the file size limit, which then ends no
  /// process), the file is cut back to the end of the last line it holds
  /// whole, and TEXTFILE/1011 is raised once; the lines not written and
  /// every later one are dropped.
  void Write(std::string_view line);

  /// Writes what is still buffered and closes the file; a failure of either
  /// raises TEXTFILE/1011 unless a write error was raised already.
  void Close();

 private:
  TextFile(int fd, std::string name, uint64_t size);
  /// Writes every byte of `bytes`, which end with a line and whose lines end
  /// at `lineEnds`; on a failure cuts the file back to the last of those
  /// lines it holds whole and gives the errno value, else 0.
  int WriteLines(std::string_view bytes, const std::vector<size_t>& lineEnds);
  /// Writes the buffer and empties it; the first failure is reported.
  void Flush();
  void ReportWriteError(int osCode);

  // Held while the file is open: a write past the file size limit fails
  // as on a full disk instead of ending the process.
  const table::FileSizeSignalIgnored fileSizeLimitAsError_;
  int fd_;
  std::string name_;
  uint64_t size_;  // the file's size, its last whole line included
  std::string buffer_;
  std::vector<size_t> lineEnds_;  // where each line in the buffer ends
  bool failed_ = false;
};

}  // namespace quellar

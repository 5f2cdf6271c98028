// The file a text export writes: created when missing, then emptied or
// appended to, and written through a buffer, so that a line costs no system
// call of its own. Failures go through the error path naming the file.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace quellar {
inline namespace exporting {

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

  /// Adds the bytes. When a write fails, TEXTFILE/1011 is raised once; the
  /// bytes of that write and of every later one are dropped.
  void Write(std::string_view bytes);

  /// Writes what is still buffered and closes the file; a failure of either
  /// raises TEXTFILE/1011 unless a write error was raised already.
  void Close();

 private:
  TextFile(int fd, std::string name);
  /// Writes every byte; the errno value of a failure, else 0.
  int WriteAll(std::string_view bytes) const;
  /// Writes the buffer and empties it; the first failure is reported.
  void Flush();
  void ReportWriteError(int osCode);

  int fd_;
  std::string name_;
  std::string buffer_;
  bool failed_ = false;
};

}  // namespace exporting
}  // namespace quellar

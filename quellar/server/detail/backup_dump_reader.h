// A dump file read line by line in pieces of bounded size, so that neither
// the file nor one of its lines (a table's insert line can be as large as
// the table) has to be held whole.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace quellar::server::detail {

class DumpReader {
 public:
  /// How a piece of a line ends.
  enum class Piece {
    kMore,     ///< the room ran out; the line goes on
    kLineEnd,  ///< the line's CR LF was reached (and passed)
    kFileEnd,  ///< the file ended, which ends its last line
  };

  /// Opens the file; ok() tells whether it could be.
  explicit DumpReader(const std::string& fileName);
  ~DumpReader();
  DumpReader(const DumpReader&) = delete;
  DumpReader& operator=(const DumpReader&) = delete;

  bool ok() const { return fd_ >= 0; }
  /// Appends to `out` at most `room` bytes (at least 1 is taken) of the
  /// current line, without its CR LF. After kLineEnd the next call reads the
  /// next line; after kFileEnd there is none. The text after the last CR LF
  /// is a last line, also when it is empty, as in a file of no bytes.
  Piece read(std::string& out, size_t room);
  /// Passes over the rest of the current line.
  Piece skip();

 private:
  // Reads more of the file behind the bytes not yet taken; marks its end.
  void fill();
  // Takes up to `room` bytes of the current line (appended to `out` unless
  // it is null).
  Piece take(std::string* out, size_t room);

  int fd_ = -1;
  std::unique_ptr<char[]> buffer_;  // of kBufferSize bytes, filled as the file is read
  size_t at_ = 0;                   // the first byte not yet taken
  size_t end_ = 0;                  // the end of the bytes read into the buffer
  bool eof_ = false;
};

}  // namespace quellar::server::detail

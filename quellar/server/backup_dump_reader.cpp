// The dump file in pieces: one buffer of fixed size, refilled as the lines
// are taken from it. A CR at the end of the bytes read is kept back until
// the byte after it shows whether it begins a line end.
#include "quellar/server/detail/backup_dump_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace quellar::server::detail {
namespace {

constexpr size_t kBufferSize = size_t{1} << 20;

}  // namespace

DumpReader::DumpReader(const std::string& fileName)
    : fd_(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC)),
      buffer_(std::make_unique_for_overwrite<char[]>(kBufferSize)) {}

DumpReader::~DumpReader() {
  if (fd_ >= 0) ::close(fd_);
}

void DumpReader::fill() {
  if (fd_ < 0) {
    eof_ = true;
    return;
  }
  std::memmove(buffer_.get(), buffer_.get() + at_, end_ - at_);
  end_ -= at_;
  at_ = 0;
  for (;;) {
    ssize_t n = ::read(fd_, buffer_.get() + end_, kBufferSize - end_);
    if (n < 0 && errno == EINTR) continue;
    // A failed read ends the file here; the whole-dump check then finds it cut short.
    if (n <= 0) {
      eof_ = true;
      return;
    }
    end_ += static_cast<size_t>(n);
    return;
  }
}

DumpReader::Piece DumpReader::take(std::string* out, size_t room) {
  room = std::max<size_t>(room, 1);
  const auto keep = [&](size_t n) {
    if (out != nullptr) out->append(buffer_.get() + at_, n);
    at_ += n;
  };
  for (;;) {
    const char* begin = buffer_.get() + at_;
    const size_t available = end_ - at_;
    // A line end that leaves at most `room` bytes before it: only the first
    // room + 2 bytes need a look, so that small pieces of a long line cost
    // no more than large ones.
    const size_t window = std::min(available, room + 2);
    for (size_t from = 1; from < window;) {
      const void* lf = std::memchr(begin + from, '\n', window - from);
      if (lf == nullptr) break;
      const size_t i = static_cast<size_t>(static_cast<const char*>(lf) - begin);
      if (begin[i - 1] == '\r') {
        keep(i - 1);
        at_ += 2;
        return Piece::kLineEnd;
      }
      from = i + 1;
    }
    // The first `room` bytes are the line's when a byte follows them (a CR
    // among them is followed by something else than LF, or the look above
    // would have found it).
    if (available > room) {
      keep(room);
      return Piece::kMore;
    }
    if (eof_) {
      keep(available);
      return Piece::kFileEnd;
    }
    // A CR at the end of the bytes read may begin the line end: it waits for
    // the next byte.
    const size_t ready = available > 0 && begin[available - 1] == '\r' ? available - 1 : available;
    if (ready > 0 && at_ == 0 && end_ == kBufferSize) {
      keep(ready);
      return Piece::kMore;
    }
    fill();
  }
}

DumpReader::Piece DumpReader::read(std::string& out, size_t room) { return take(&out, room); }

DumpReader::Piece DumpReader::skip() {
  Piece piece;
  while ((piece = take(nullptr, kBufferSize)) == Piece::kMore) {
  }
  return piece;
}

}  // namespace quellar::server::detail

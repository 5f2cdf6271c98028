// The dump file in pieces: one buffer of fixed size, refilled as the lines
// are taken from it. A CR at the end of the bytes read is kept back until
// the byte after it shows whether it begins a line end.
#include "server/detail/backup_dump_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace quellar::backup_detail {
namespace {

constexpr size_t kBufferSize = size_t{1} << 20;

}  // namespace

DumpReader::DumpReader(const std::string& fileName)
    : fd_(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC)), buffer_(kBufferSize) {}

DumpReader::~DumpReader() {
  if (fd_ >= 0) ::close(fd_);
}

void DumpReader::fill() {
  if (fd_ < 0) {
    eof_ = true;
    return;
  }
  std::memmove(buffer_.data(), buffer_.data() + at_, end_ - at_);
  end_ -= at_;
  at_ = 0;
  for (;;) {
    ssize_t n = ::read(fd_, buffer_.data() + end_, buffer_.size() - end_);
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
    if (out != nullptr) out->append(buffer_.data() + at_, n);
    at_ += n;
  };
  for (;;) {
    const char* begin = buffer_.data() + at_;
    const size_t available = end_ - at_;
    // The line's length within the bytes at hand, and whether its CR LF is there.
    size_t length = available;
    bool ends = false;
    for (size_t from = 1; from < available;) {
      const void* lf = std::memchr(begin + from, '\n', available - from);
      if (lf == nullptr) break;
      const size_t i = static_cast<size_t>(static_cast<const char*>(lf) - begin);
      if (begin[i - 1] == '\r') {
        length = i - 1;
        ends = true;
        break;
      }
      from = i + 1;
    }
    if (ends && length <= room) {
      keep(length);
      at_ += 2;
      return Piece::kLineEnd;
    }
    // What can be taken now: a CR at the end of the bytes read may begin
    // the line end, so it waits for the next byte unless the file has ended.
    size_t ready = length;
    if (!ends && !eof_ && available > 0 && begin[available - 1] == '\r') --ready;
    if (ready >= room) {
      keep(room);
      return Piece::kMore;
    }
    if (eof_) {
      keep(available);
      return Piece::kFileEnd;
    }
    if (ready > 0 && at_ == 0 && end_ == buffer_.size()) {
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

}  // namespace quellar::backup_detail

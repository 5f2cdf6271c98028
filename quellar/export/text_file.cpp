#include "quellar/export/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <utility>

#include "quellar/core/error.h"
#include "quellar/export/text_file_errors.h"

namespace quellar {
namespace {

// Large enough that a million-row export makes a few thousand writes.
constexpr size_t kBufferSize = size_t{1} << 16;

}  // namespace

std::unique_ptr<TextFile> TextFile::Open(std::string name, bool append) {
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC);
  for (;;) {
    const int fd = ::open(name.c_str(), flags, 0666);
    struct stat info;
    if (fd >= 0 && ::fstat(fd, &info) == 0) {
      return std::unique_ptr<TextFile>(new TextFile(fd, std::move(name), static_cast<uint64_t>(info.st_size)));
    }
    const int osCode = errno;
    if (fd >= 0) ::close(fd);
    if (RaiseError(TextFileErrorRecord(kTextFileOpen, name, osCode)) != ErrorAction::kRetry) return nullptr;
  }
}

TextFile::TextFile(int fd, std::string name, uint64_t size) : fd_(fd), name_(std::move(name)), size_(size) {
  buffer_.reserve(kBufferSize);
}

TextFile::~TextFile() {
  if (fd_ < 0) return;
  // No report here: the destructor may run while an error record unwinds.
  if (!failed_) WriteLines(buffer_, lineEnds_);
  ::close(fd_);
}

int TextFile::WriteLines(std::string_view bytes, const std::vector<size_t>& lineEnds) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (written >= 0) {
      done += static_cast<size_t>(written);
      continue;
    }
    if (errno == EINTR) continue;
    const int osCode = errno;
    // The file keeps the lines it holds whole. Cutting frees space and asks
    // for none; where the file cannot be cut (a device) it holds what the
    // system took, and the write error says so.
    const auto whole = std::upper_bound(lineEnds.begin(), lineEnds.end(), done);
    size_ += whole == lineEnds.begin() ? 0 : *std::prev(whole);
    while (::ftruncate(fd_, static_cast<off_t>(size_)) != 0 && errno == EINTR) {
    }
    return osCode;
  }
  size_ += bytes.size();
  return 0;
}

void TextFile::ReportWriteError(int osCode) {
  // Marked first: the handler may leave by an exception, and the destructor
  // must not write again.
  failed_ = true;
  buffer_.clear();
  lineEnds_.clear();
  RaiseError(TextFileErrorRecord(kTextFileWrite, name_, osCode));
}

void TextFile::Flush() {
  if (failed_ || buffer_.empty()) return;
  const int osCode = WriteLines(buffer_, lineEnds_);
  buffer_.clear();
  lineEnds_.clear();
  if (osCode != 0) ReportWriteError(osCode);
}

void TextFile::Write(std::string_view line) {
  if (failed_) return;
  if (buffer_.size() + line.size() > kBufferSize) {
    Flush();
    if (failed_) return;
    if (line.size() >= kBufferSize) {
      if (const int osCode = WriteLines(line, {line.size()}); osCode != 0) ReportWriteError(osCode);
      return;
    }
  }
  buffer_.append(line);
  lineEnds_.push_back(buffer_.size());
}

void TextFile::Close() {
  Flush();
  const int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0 && !failed_) ReportWriteError(errno);
}

}  // namespace quellar

#include "export/text_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "core/error.h"
#include "export/text_file_errors.h"

namespace quellar {
inline namespace exporting {
namespace {

// Large enough that a million-row export makes a few thousand writes.
constexpr size_t kBufferSize = size_t{1} << 16;

}  // namespace

std::unique_ptr<TextFile> TextFile::Open(std::string name, bool append) {
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC);
  for (;;) {
    const int fd = ::open(name.c_str(), flags, 0666);
    if (fd >= 0) return std::unique_ptr<TextFile>(new TextFile(fd, std::move(name)));
    const int osCode = errno;
    if (RaiseError(TextFileErrorRecord(kTextFileOpen, name, osCode)) != ErrorAction::kRetry) return nullptr;
  }
}

TextFile::TextFile(int fd, std::string name) : fd_(fd), name_(std::move(name)) { buffer_.reserve(kBufferSize); }

TextFile::~TextFile() {
  if (fd_ < 0) return;
  // No report here: the destructor may run while an error record unwinds.
  if (!failed_) WriteAll(buffer_);
  ::close(fd_);
}

int TextFile::WriteAll(std::string_view bytes) const {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return 0;
}

void TextFile::ReportWriteError(int osCode) {
  // Marked first: the handler may leave by an exception, and the destructor
  // must not write again.
  failed_ = true;
  buffer_.clear();
  RaiseError(TextFileErrorRecord(kTextFileWrite, name_, osCode));
}

void TextFile::Flush() {
  if (failed_ || buffer_.empty()) return;
  const int osCode = WriteAll(buffer_);
  buffer_.clear();
  if (osCode != 0) ReportWriteError(osCode);
}

void TextFile::Write(std::string_view bytes) {
  if (failed_) return;
  if (buffer_.size() + bytes.size() > kBufferSize) {
    Flush();
    if (failed_) return;
    if (bytes.size() >= kBufferSize) {
      if (const int osCode = WriteAll(bytes); osCode != 0) ReportWriteError(osCode);
      return;
    }
  }
  buffer_.append(bytes);
}

void TextFile::Close() {
  Flush();
  const int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0 && !failed_) ReportWriteError(errno);
}

}  // namespace exporting
}  // namespace quellar

// Q_READFILE: the file's size from the file system, one buffer of that size,
// filled by reads until it is full or the file ends.
#include "quellar/server/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace quellar {

std::string Q_READFILE(const std::string& fileName) {
  if (fileName.empty()) return "";
  int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "";
  struct stat info {};
  std::string content;
  if (::fstat(fd, &info) == 0 && info.st_size > 0) {
    content.resize(static_cast<size_t>(info.st_size));
    size_t done = 0;
    while (done < content.size()) {
      ssize_t n = ::read(fd, content.data() + done, content.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;  // the end came early (the file shrank) or a read failed
      done += static_cast<size_t>(n);
    }
    content.resize(done);
  }
  ::close(fd);
  return content;
}

}  // namespace quellar

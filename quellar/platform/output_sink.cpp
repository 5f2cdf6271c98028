#include "quellar/platform/output_sink.h"

#include <unistd.h>

#include <cerrno>

namespace quellar::platform {

void FdSink::Write(std::string_view bytes) {
  // A pipe or terminal may take less than asked, and a signal may interrupt.
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return;  // a closed pipe or a full disk: the rest is lost, as with any console
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace quellar::platform

#include "quellar/table/detail/file_replacement.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <thread>

#include "quellar/core/file_beside.h"
#include "quellar/table/detail/hand_over_thread.h"

namespace quellar::table::detail {
namespace {

// Closes the old file's last descriptor, which frees its bytes, while the
// caller goes on. The thread takes no signal: the handlers that close the
// tables run on the threads that write them.
void CloseOnThread(int fd) {
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &before);
  bool started = true;
  try {
    std::thread([fd] { ::close(fd); }).detach();
  } catch (const std::system_error&) {
    started = false;
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  if (!started) ::close(fd);
}

// The new file at `part`, with the old file's group and permission bits and
// `bytes`; false (and no file) when any step fails.
bool WritePart(const std::string& part, int fd, const struct stat& old, std::span<const char> bytes) {
  const bool ready = TakeModeOf(fd, old) && WriteFully(fd, 0, bytes) == 0;
  const bool closed = ::close(fd) == 0;
  if (ready && closed) return true;
  ::unlink(part.c_str());
  return false;
}

}  // namespace

bool ReplaceBeside(int held, const std::string& path, std::span<const char> bytes) {
  struct stat old, named;
  if (::fstat(held, &old) != 0 || ::lstat(path.c_str(), &named) != 0) return false;
  // The name leads to the held file itself, which no other name shares and
  // whose owner a new file of this process has.
  if (named.st_dev != old.st_dev || named.st_ino != old.st_ino || !ReplaceableByRename(path, named)) return false;
  std::string part;
  const int fd = CreateBeside(path, part, 0600);
  if (fd < 0 || !WritePart(part, fd, old, bytes)) return false;
  if (::rename(part.c_str(), path.c_str()) != 0) {
    ::unlink(part.c_str());
    return false;
  }
  CloseOnThread(held);
  return true;
}

}  // namespace quellar::table::detail

// Forked children for the tests that need a second process: one that holds a
// table while this one tries it, or one that is ended while it writes.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace quellar::table::test {

/// Runs `body` in a forked child that ends with _exit(body()), so that
/// nothing of the test process (exit functions, open tables) runs there.
inline pid_t StartChild(const std::function<int()>& body) {
  const pid_t pid = fork();
  if (pid == 0) _exit(body());
  return pid;
}

/// The child's exit status, or 128 + the number of the signal that ended it.
inline int WaitChild(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

/// A pipe the child writes a byte into at each step it reports.
class Pipe {
 public:
  Pipe() {
    if (pipe(fds_) != 0) fds_[0] = fds_[1] = -1;
  }
  ~Pipe() {
    for (int fd : fds_) {
      if (fd >= 0) close(fd);
    }
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;

  void signal() const { (void)!write(fds_[1], "x", 1); }
  /// Waits for the next byte; false when the other side has gone.
  bool wait() {
    closeWriteEnd();
    char byte;
    return read(fds_[0], &byte, 1) == 1;
  }

 private:
  void closeWriteEnd() {
    if (fds_[1] >= 0) close(fds_[1]);
    fds_[1] = -1;
  }
  int fds_[2];
};

}  // namespace quellar::table::test

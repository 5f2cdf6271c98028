/*
 * Runs a function in a forked child and gathers its output and exit status, either on a
 * pseudo-terminal of a given size or with plain piped output. Both entry points hand their reading
 * ends to Collect, which reads until they close or the time limit passes. A child that overruns is
 * killed before WaitForExit reaps it, as the wait itself has no limit. On a terminal, a typist can
 * answer the output as it arrives.
 */
#include "tests/support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <thread>

namespace quellar::test {
namespace {

// Bounds the whole collection, not each single read.
constexpr auto kTimeLimit = std::chrono::seconds(20);
constexpr auto kTypingPause = std::chrono::milliseconds(200);

void WriteAll(int fd, const std::string& bytes) {
  // write may take only part of the bytes, so the rest is sent again from `done`. Other errors end
  // the loop silently.
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    done += static_cast<std::size_t>(written);
  }
}

// Reads what is there; false once the other side is gone (a pseudo-terminal
// reports that as EIO).
bool ReadSome(int fd, std::string& into) {
  char buffer[4096];
  for (;;) {
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    into.append(buffer, static_cast<std::size_t>(count));
    return true;
  }
}

int WaitForExit(pid_t child, bool killed) {
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // A killed child gives -1. Otherwise exit code 3 gives 3, and death by signal 11 gives 128 + 11
  // = 139, as in a shell.
  if (killed) return -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + WTERMSIG(status);
}

// Collects from `terminal` and `pipe` (either may be -1) until both close
// or the time runs out.
bool Collect(int terminal, int pipe, ChildResult& result, const Typist& typist) {
  const auto deadline = std::chrono::steady_clock::now() + kTimeLimit;
  while (terminal >= 0 || pipe >= 0) {
    // poll ignores negative descriptors and leaves their revents at 0, so a side set to -1 drops
    // out.
    pollfd fds[2] = {{terminal, POLLIN, 0}, {pipe, POLLIN, 0}};
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    if (::poll(fds, 2, static_cast<int>(left.count())) < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // Any event leads to a read, not just POLLIN, because a hang-up is also how a closed side
    // shows itself.
    if (terminal >= 0 && fds[0].revents != 0) {
      if (!ReadSome(terminal, result.terminal)) {
        terminal = -1;
      } else if (typist) {
        // The typist gets all the text so far, not just the new part.
        const std::vector<std::string> pieces = typist(result.terminal);
        for (std::size_t i = 0; i < pieces.size(); ++i) {
          if (i > 0) std::this_thread::sleep_for(kTypingPause);
          WriteAll(fds[0].fd, pieces[i]);
        }
      }
    }
    if (pipe >= 0 && fds[1].revents != 0 && !ReadSome(pipe, result.piped)) pipe = -1;
  }
  return true;
}

}  // namespace

ChildResult RunOnTerminal(const std::function<int()>& body, platform::Size size, const Typist& typist, Output output) {
  const bool to_pipe = output == Output::kPipe;
  int pipe_fds[2] = {-1, -1};
  if (to_pipe && ::pipe(pipe_fds) != 0) return {};
  winsize window{};
  window.ws_row = static_cast<unsigned short>(size.rows);
  window.ws_col = static_cast<unsigned short>(size.columns);
  int master = -1;
  const pid_t child = ::forkpty(&master, nullptr, nullptr, &window);
  if (child < 0) return {};
  if (child == 0) {
    if (to_pipe) {
      ::dup2(pipe_fds[1], STDOUT_FILENO);
      ::close(pipe_fds[0]);
      ::close(pipe_fds[1]);
    }
    ::_exit(body());
  }
  // While the parent held this end open, the pipe would never report its end.
  if (to_pipe) ::close(pipe_fds[1]);
  ChildResult result;
  const bool finished = Collect(master, pipe_fds[0], result, typist);
  if (!finished) ::kill(child, SIGKILL);
  result.exit_status = WaitForExit(child, !finished);
  ::close(master);
  if (to_pipe) ::close(pipe_fds[0]);
  return result;
}

ChildResult RunWithPipedOutput(const std::function<int()>& body) {
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return {};
  const pid_t child = ::fork();
  if (child < 0) return {};
  if (child == 0) {
    // Gives the child an empty standard input; both its output streams share the pipe.
    const int null = ::open("/dev/null", O_RDONLY);
    ::dup2(null, STDIN_FILENO);
    ::dup2(pipe_fds[1], STDOUT_FILENO);
    ::dup2(pipe_fds[1], STDERR_FILENO);
    ::close(pipe_fds[0]);
    ::close(pipe_fds[1]);
    ::_exit(body());
  }
  ::close(pipe_fds[1]);
  ChildResult result;
  const bool finished = Collect(-1, pipe_fds[0], result, {});
  if (!finished) ::kill(child, SIGKILL);
  result.exit_status = WaitForExit(child, !finished);
  ::close(pipe_fds[0]);
  return result;
}

}  // namespace quellar::test

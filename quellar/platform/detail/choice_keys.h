// Reading the key that answers a message box from a terminal.
#pragma once

#include <termios.h>

#include <string>
#include <vector>

namespace quellar::platform::detail {

/// Puts a terminal into single-key input without echo for its lifetime and
/// restores its settings afterwards. Keys typed before it was made are
/// discarded, so that type-ahead cannot answer a question not yet asked.
class SingleKeyInput {
 public:
  explicit SingleKeyInput(int fd);
  ~SingleKeyInput();
  SingleKeyInput(const SingleKeyInput&) = delete;
  SingleKeyInput& operator=(const SingleKeyInput&) = delete;

 private:
  int fd_;
  bool changed_ = false;
  termios saved_{};
};

/// Reads keys from `fd` until one names a choice: its first letter (either
/// case; the earliest choice wins) or its number from 1 to 9. Other keys,
/// and whole escape sequences such as those of arrow keys, are ignored.
/// When the input ends or fails, the first choice is taken. `choices` is
/// not empty.
int ReadChoice(int fd, const std::vector<std::string>& choices);

}  // namespace quellar::platform::detail

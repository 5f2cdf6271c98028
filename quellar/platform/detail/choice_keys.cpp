/*
 * Turns raw terminal bytes into the index of a choice. SingleKeyInput switches the descriptor out
 * of line mode and puts the saved settings back when destroyed, so it must outlive the ReadChoice
 * call it serves. ReadChoice tries each byte of a block with ChoiceOfKey until one gives an index.
 */
#include "quellar/platform/detail/choice_keys.h"

#include <unistd.h>

#include <cerrno>

namespace quellar::platform::detail {
namespace {

constexpr char kEscape = '\x1b';

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsAsciiLetter(char c) {
  const char lower = AsciiLower(c);
  return lower >= 'a' && lower <= 'z';
}

int ChoiceOfKey(char key, const std::vector<std::string>& choices) {
  if (key >= '1' && key <= '9') {
    const auto index = static_cast<std::size_t>(key - '1');
    // With two choices, '3' gives index 2, which is out of range, so the key is ignored.
    return index < choices.size() ? static_cast<int>(index) : -1;
  }
  if (!IsAsciiLetter(key)) return -1;
  for (std::size_t i = 0; i < choices.size(); ++i) {
    if (!choices[i].empty() && AsciiLower(choices[i][0]) == AsciiLower(key)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

}  // namespace

SingleKeyInput::SingleKeyInput(int fd) : fd_(fd) {
  if (::tcgetattr(fd_, &saved_) != 0) return;
  termios single_key = saved_;
  single_key.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  // The read blocks until a byte arrives; a minimum of 0 could return nothing, which ReadChoice
  // takes as end of input.
  single_key.c_cc[VMIN] = 1;
  single_key.c_cc[VTIME] = 0;
  changed_ = ::tcsetattr(fd_, TCSAFLUSH, &single_key) == 0;
}

SingleKeyInput::~SingleKeyInput() {
  if (changed_) ::tcsetattr(fd_, TCSANOW, &saved_);
}

int ReadChoice(int fd, const std::vector<std::string>& choices) {
  for (;;) {
    char keys[64];
    const ssize_t count = ::read(fd, keys, sizeof keys);
    // Without the retry, a signal would pick the first choice.
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return 0;
    // A terminal sends an escape sequence in one piece: everything from the
    // escape on belongs to it, and none of its letters is a choice.
    for (ssize_t i = 0; i < count && keys[i] != kEscape; ++i) {
      if (const int choice = ChoiceOfKey(keys[i], choices); choice >= 0) return choice;
    }
  }
}

}  // namespace quellar::platform::detail

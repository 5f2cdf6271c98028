#include "quellar/platform/clipboard.h"

namespace quellar::platform::clipboard {
namespace {

struct State {
  bool open = false;
  std::optional<std::string> text;
};

// One clipboard for the whole process, as a desktop has one for all its
// programs.
State& TheClipboard() {
  static State state;
  return state;
}

}  // namespace

bool Open(std::uintptr_t /*owner*/) {
  TheClipboard().open = true;
  return true;
}

bool Empty() {
  State& clipboard = TheClipboard();
  if (!clipboard.open) return false;
  clipboard.text.reset();
  return true;
}

bool SetText(std::string_view text) {
  State& clipboard = TheClipboard();
  if (!clipboard.open) return false;
  clipboard.text.emplace(text.substr(0, text.find('\0')));
  return true;
}

bool Close() {
  State& clipboard = TheClipboard();
  if (!clipboard.open) return false;
  clipboard.open = false;
  return true;
}

std::optional<std::string> GetText() { return TheClipboard().text; }

}  // namespace quellar::platform::clipboard

// Links quellar::platform alone: a text goes through the clipboard.
#include <cstdio>

#include "quellar/platform/clipboard.h"

int main() {
  namespace clipboard = quellar::platform::clipboard;
  const bool set = clipboard::Open() && clipboard::Empty() && clipboard::SetText("a\tb") && clipboard::Close();
  const auto text = clipboard::GetText();
  std::printf("platform: clipboard %s\n", set && text ? text->c_str() : "refused");
  return set && text == "a\tb" ? 0 : 1;
}

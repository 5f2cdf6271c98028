#include "quellar/export/clipboard_functions.h"

#include <cstdint>

#include "quellar/core/text.h"
#include "quellar/platform/clipboard.h"

namespace quellar {

Value OpenClipboard(const Value& window) {
  const std::uintptr_t owner = window.isNumber() ? static_cast<std::uintptr_t>(window.asInt()) : 0;
  return Value(platform::clipboard::Open(owner));
}

Value EmptyClipboard() { return Value(platform::clipboard::Empty()); }

Value SetClipboardData(const Value& text) { return Value(platform::clipboard::SetText(text.text())); }

Value CloseClipboard() { return Value(platform::clipboard::Close()); }

Value ClipboardFunction(std::string_view name) {
  const std::string key = Upper(name);
  if (key == "__OPENCLIPBOARD") return Value::NewCallback([](Args& a) { return OpenClipboard(Arg(a, 0)); });
  if (key == "__EMPTYCLIPBOARD") return Value::NewCallback([](Args&) { return EmptyClipboard(); });
  if (key == "__SETCLIPBOARDDATA") return Value::NewCallback([](Args& a) { return SetClipboardData(Arg(a, 0)); });
  if (key == "__CLOSECLIPBOARD") return Value::NewCallback([](Args&) { return CloseClipboard(); });
  return Value();
}

}  // namespace quellar

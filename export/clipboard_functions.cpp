/*
 * Hands each clipboard step to the platform layer and wraps its answer in a Value.
 */
#include "export/clipboard_functions.h"

#include <cstdint>

#include "platform/clipboard.h"

namespace quellar {

Value __OPENCLIPBOARD(const Value& window) {
  // asInt is read only from a number; NIL or a text gives owner 0.
  const std::uintptr_t owner = window.isNumber() ? static_cast<std::uintptr_t>(window.asInt()) : 0;
  return Value(platform::clipboard::Open(owner));
}

Value __EMPTYCLIPBOARD() { return Value(platform::clipboard::Empty()); }

Value __SETCLIPBOARDDATA(const Value& text) { return Value(platform::clipboard::SetText(text.text())); }

Value __CLOSECLIPBOARD() { return Value(platform::clipboard::Close()); }

}  // namespace quellar

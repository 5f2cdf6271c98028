// An in-process text clipboard that keeps a desktop clipboard's rules: it is
// opened before it is emptied or given text, and closed afterwards.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quellar::platform::clipboard {

/// Opens the clipboard. Opening it again while this program has it open
/// succeeds, as on a desktop; one `Close` closes it however often it was
/// opened. `owner` is the window handle that would own the content (0 for
/// none); with no other windows in the process it changes nothing here.
bool Open(std::uintptr_t owner = 0);

/// Removes the content; false when the clipboard is not open.
bool Empty();

/// Replaces the content with `text` up to its first zero byte, which ends a
/// clipboard text; false when the clipboard is not open.
bool SetText(std::string_view text);

/// False when the clipboard is not open.
bool Close();

/// The text on the clipboard, as a pasting application reads it (open or
/// not); nothing when it holds none (never set, or emptied since).
std::optional<std::string> GetText();

}  // namespace quellar::platform::clipboard

// The clipboard as the spreadsheet export uses it: open, empty, set a text,
// close, each answering whether the clipboard did it. None raises an error.
#pragma once

#include "core/value.h"

namespace quellar {

/// Opens the clipboard for the window whose handle is given (a number); no
/// argument, or one that is no number, opens it without an owner window.
/// Opening it again while this program has it open succeeds. True when opened.
Value __OPENCLIPBOARD(const Value& window = {});

/// Removes the clipboard's content; false when the clipboard is not open.
Value __EMPTYCLIPBOARD();

/// Puts the text's bytes on the clipboard as plain text; a zero byte ends the
/// clipboard text there, and a value that is no text counts as the empty
/// text. False when the clipboard is not open.
Value __SETCLIPBOARDDATA(const Value& text);

/// Closes the clipboard; false when it is not open.
Value __CLOSECLIPBOARD();

}  // namespace quellar

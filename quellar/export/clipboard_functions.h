// The clipboard as the spreadsheet export uses it: open, empty, set a text,
// close, each answering whether the clipboard did it. None raises an error.
// The system names them __OPENCLIPBOARD, __EMPTYCLIPBOARD, __SETCLIPBOARDDATA
// and __CLOSECLIPBOARD; C++ reserves names that begin with two underscores,
// so those names are reached through ClipboardFunction.
#pragma once

#include <string_view>

#include "quellar/core/value.h"

namespace quellar {

/// __OPENCLIPBOARD: opens the clipboard for the window whose handle is given
/// (a number); no argument, or one that is no number, opens it without an
/// owner window. Opening it again while this program has it open succeeds.
/// True when opened.
Value OpenClipboard(const Value& window = {});

/// __EMPTYCLIPBOARD: removes the clipboard's content; false when the
/// clipboard is not open.
Value EmptyClipboard();

/// __SETCLIPBOARDDATA: puts the text's bytes on the clipboard as plain text;
/// a zero byte ends the clipboard text there, and a value that is no text
/// counts as the empty text. False when the clipboard is not open.
Value SetClipboardData(const Value& text);

/// __CLOSECLIPBOARD: closes the clipboard; false when it is not open.
Value CloseClipboard();

/// The function of one of the four names above, spelt in any case, as a
/// callback taking the same arguments; NIL for any other name.
Value ClipboardFunction(std::string_view name);

}  // namespace quellar

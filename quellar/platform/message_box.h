// A modal message box in text mode: a message, a row of choices, and the
// key that picks one. With no terminal to answer it, the first choice wins.
#pragma once

#include <string>
#include <vector>

#include "quellar/platform/console.h"

namespace quellar::platform {

/// Shows the box on `console` and waits for a key from `input_fd`: the
/// first letter of a choice (either case) or its number. Other keys leave
/// the box standing. Returns the index of the choice made; 0 when
/// `input_fd` is no terminal (at once, showing nothing) or its input ends.
///
/// The box is drawn in the middle of the screen and what it covered is
/// restored afterwards, cursor included. Where the console does not know
/// what the screen shows there (before the screen was first cleared, or in
/// plain mode), the box is written below the output instead and stays.
/// Message lines are wrapped to the screen's width. With no choices nothing
/// is shown and -1 is returned.
int ShowMessageBox(Console& console, int input_fd, const std::vector<std::string>& message,
                   const std::vector<std::string>& choices);

/// The same on the standard console, answered from standard input. When
/// standard output is not the terminal (a log file, a pipe) but standard
/// input is, the box goes to that terminal, where the person who answers
/// can see it.
int ShowMessageBox(const std::vector<std::string>& message, const std::vector<std::string>& choices);

}  // namespace quellar::platform

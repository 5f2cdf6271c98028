// Runs a piece of test code in a child process whose standard streams are a
// real pseudo-terminal or a pipe, and collects what it wrote there.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "quellar/platform/console_geometry.h"

namespace quellar::test {

struct ChildResult {
  std::string terminal;  ///< every byte the terminal received
  std::string piped;     ///< what went to the pipe
  int exit_status = -1;  ///< the body's result, 128 + signal, or -1 after a time-out
};

/// Keys to type at the terminal, given all it has received so far: each
/// string is typed as one piece, with a pause between pieces, as a person
/// types them. Nothing to type yet: an empty list.
using Typist = std::function<std::vector<std::string>(const std::string& received)>;

enum class Output { kTerminal, kPipe };

/// Runs `body` in a child on a new pseudo-terminal of `size` with the
/// kernel's default settings; the child ends with `_exit(body())` unless
/// the body exits itself. With `Output::kPipe` standard output goes to the
/// pipe, while input and errors stay on the terminal. A child still running
/// after 20 seconds is killed.
ChildResult RunOnTerminal(const std::function<int()>& body, platform::Size size = {24, 80}, const Typist& typist = {},
                          Output output = Output::kTerminal);

/// Runs `body` in a child whose standard output and error both go to one
/// pipe and whose standard input is /dev/null.
ChildResult RunWithPipedOutput(const std::function<int()>& body);

}  // namespace quellar::test

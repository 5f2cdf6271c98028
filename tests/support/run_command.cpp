// Runs a shell command through popen and collects its standard output.
#include "tests/support/run_command.h"

#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include <gtest/gtest.h>

namespace quellar::test {

// A command that fails does not throw: its status goes back to the caller. Only a pipe that cannot
// be opened or waited for throws.
CommandResult RunCommand(const std::string& command) {
  // Anything buffered would otherwise be written twice, by us and the child.
  std::fflush(nullptr);
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    throw std::runtime_error("cannot run \"" + command + "\": " + std::strerror(errno));
  }
  CommandResult result;
  char buffer[4096];
  std::size_t count = 0;
  // Read to the end before waiting: a command that writes more than the pipe holds would block,
  // and so would a wait for it.
  while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
    result.output.append(buffer, count);
  }
  const int status = pclose(pipe);
  if (status == -1) {
    throw std::runtime_error("cannot wait for \"" + command + "\": " + std::strerror(errno));
  }
  // A command ended by SIGTERM (15) gives 143.
  result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

std::string ShellQuote(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      // No escape works inside single quotes, so the word is closed, an escaped quote added and
      // the word opened again: it's becomes 'it'\''s'.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  quoted += '\'';
  return quoted;
}

std::string PythonOutput(const std::string& script, const std::vector<std::string>& arguments,
                         const std::string& python) {
  std::string command = ShellQuote(python) + " -c " + ShellQuote(script);
  for (const std::string& argument : arguments) command += " " + ShellQuote(argument);
  const CommandResult result = RunCommand(command);
  // The check records a failure without leaving, so the caller still gets the output.
  EXPECT_EQ(result.exit_status, 0) << "running\n" << script << "\n" << result.output;
  return result.output;
}

std::string OgrFeatures(const std::string& file) {
  // Error messages join the output so that the failure below can show them.
  const CommandResult ogr = RunCommand("ogrinfo -ro -al -q " + ShellQuote(file) + " 2>&1");
  const size_t first = ogr.output.find("OGRFeature");
  // Whatever precedes the first feature is cut off.
  if (ogr.exit_status == 0 && first != std::string::npos) return ogr.output.substr(first);
  ADD_FAILURE() << "ogrinfo exited with " << ogr.exit_status << " on " << file << ":\n" << ogr.output;
  return ogr.output;
}

}  // namespace quellar::test

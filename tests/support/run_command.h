// Runs shell commands from tests, mostly the independent readers (dbfread,
// ogrinfo, the mariadb client) that check what the system wrote.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quellar::test {

struct CommandResult {
  std::string output;   ///< everything the command wrote to standard output
  int exit_status = 0;  ///< its exit code, or 128 + signal number when a signal ended it
};

/// Runs `command` through /bin/sh -c and waits for it. Standard error is not
/// captured: it goes to the test's own, where ctest shows it on failure.
CommandResult RunCommand(const std::string& command);

/// `text` as one single-quoted shell word, safe to paste into a command.
std::string ShellQuote(std::string_view text);

/// What `script` prints when `python` runs it with `arguments` (each one
/// shell word); a script that fails fails the test. The system interpreter
/// has python3-dbfread and python3-openpyxl.
std::string PythonOutput(const std::string& script, const std::vector<std::string>& arguments,
                         const std::string& python = "/usr/bin/python3");

/// The features of a table as GDAL's ogrinfo reads them, from the first
/// "OGRFeature" line on. When ogrinfo fails or reads none, a test failure
/// and its whole output.
std::string OgrFeatures(const std::string& file);

}  // namespace quellar::test

/*
 * Runs LibreOffice through the shell on a workbook in a test's directory and returns the text of
 * the CSV file it leaves beside it.
 */
#include "tests/automation/office_csv.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/support/run_command.h"

namespace quellar::platform::automation::test {

using quellar::test::RunCommand;
using quellar::test::ShellQuote;

std::string ConvertToCsv(const quellar::test::TempDir& dir, const std::string& name, const std::string& inputFilter) {
  const std::string input = inputFilter.empty() ? "" : " --infilter=" + ShellQuote(inputFilter);
  const std::string command = "LC_ALL=en_US.UTF-8 " + ShellQuote(QUELLAR_SOFFICE) + " --headless --norestore" +
                              " -env:UserInstallation=file://" + (dir / "profile").string() + input + " --convert-to " +
                              ShellQuote("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false") +
                              " --outdir " + ShellQuote(dir.path().string()) + " " + ShellQuote((dir / name).string()) +
                              " >/dev/null";
  EXPECT_EQ(RunCommand(command).exit_status, 0) << command;
  // The CSV takes the workbook's base name, so "totals.xlsx" is read back from "totals.csv".
  // EXPECT_EQ above does not stop the function: if no file was made, the stream reads nothing and
  // the result is empty.
  std::ifstream csv(dir / (name.substr(0, name.rfind('.')) + ".csv"));
  std::stringstream text;
  text << csv.rdbuf();
  return text.str();
}

}  // namespace quellar::platform::automation::test

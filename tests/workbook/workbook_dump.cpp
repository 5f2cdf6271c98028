/*
 * Hands a workbook file to Python scripts run as separate processes and returns what they print,
 * as text or parsed into a PackageCheck.
 */
#include "tests/workbook/workbook_dump.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/run_command.h"

namespace quellar::workbook::test {

std::string DumpWorkbook(const std::filesystem::path& file) {
  const quellar::test::CommandResult result = quellar::test::RunCommand(
      quellar::test::ShellQuote(QUELLAR_OPENPYXL_PYTHON) + " " + quellar::test::ShellQuote(QUELLAR_READ_XLSX) + " " +
      quellar::test::ShellQuote(file.string()));
  // A non-fatal check, so the output still reaches the caller, whose own comparison then shows how
  // far the reader got.
  EXPECT_EQ(result.exit_status, 0) << "reading " << file;
  return result.output;
}

std::string RunPython(const std::string& script, const std::string& argument) {
  return quellar::test::PythonOutput(script, {argument}, QUELLAR_OPENPYXL_PYTHON);
}

PackageCheck CheckPackage(const std::filesystem::path& file) {
  const std::string output = RunPython(
      "import sys, zipfile\n"
      "z = zipfile.ZipFile(sys.argv[1])\n"
      "print(z.testzip() or '')\n"
      "print(z.getinfo('xl/worksheets/sheet1.xml').file_size)\n",
      file.string());
  PackageCheck check;
  const size_t end = output.find('\n');
  // An output of "\n5120\n" gives end 0, an empty firstBadMember and a sheetSize of 5120; without
  // a line end both keep their defaults.
  if (end == std::string::npos) return check;
  check.firstBadMember = output.substr(0, end);
  check.sheetSize = std::strtoull(output.c_str() + end + 1, nullptr, 10);
  return check;
}

}  // namespace quellar::workbook::test

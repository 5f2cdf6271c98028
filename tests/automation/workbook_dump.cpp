/*
 * Runs Python on a written workbook and takes the answer from what it prints: the reader script's
 * output whole, or the two lines of a short zipfile program.
 */
#include "tests/automation/workbook_dump.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/run_command.h"

namespace quellar::platform::automation::test {

std::string DumpWorkbook(const std::filesystem::path& file) {
  const quellar::test::CommandResult result = quellar::test::RunCommand(
      quellar::test::ShellQuote(QUELLAR_OPENPYXL_PYTHON) + " " + quellar::test::ShellQuote(QUELLAR_READ_XLSX) + " " +
      quellar::test::ShellQuote(file.string()));
  EXPECT_EQ(result.exit_status, 0) << "reading " << file;
  return result.output;
}

// The first line printed names the first damaged member, or is empty if there is none; the second
// is the sheet's uncompressed size. The output "\n5000\n" thus gives "" and 5000.
PackageCheck CheckPackage(const std::filesystem::path& file) {
  const quellar::test::CommandResult result = quellar::test::RunCommand(
      quellar::test::ShellQuote(QUELLAR_OPENPYXL_PYTHON) +
      " -c 'import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); "
      "print(z.testzip() or \"\"); print(z.getinfo(\"xl/worksheets/sheet1.xml\").file_size)' " +
      quellar::test::ShellQuote(file.string()));
  EXPECT_EQ(result.exit_status, 0) << "reading " << file;
  PackageCheck check;
  const size_t end = result.output.find('\n');
  // Without a complete first line there is nothing to parse, and the check keeps its initial
  // values.
  if (end == std::string::npos) return check;
  check.firstBadMember = result.output.substr(0, end);
  check.sheetSize = std::strtoull(result.output.c_str() + end + 1, nullptr, 10);
  return check;
}

}  // namespace quellar::platform::automation::test

#include "tests/automation/workbook_dump.h"

#include <gtest/gtest.h>

#include "tests/support/run_command.h"

namespace quellar::platform::automation::test {

std::string DumpWorkbook(const std::filesystem::path& file) {
  const quellar::test::CommandResult result = quellar::test::RunCommand(
      quellar::test::ShellQuote(QUELLAR_OPENPYXL_PYTHON) + " " + quellar::test::ShellQuote(QUELLAR_READ_XLSX) + " " +
      quellar::test::ShellQuote(file.string()));
  EXPECT_EQ(result.exit_status, 0) << "reading " << file;
  return result.output;
}

}  // namespace quellar::platform::automation::test

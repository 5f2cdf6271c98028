// What an independent reader (openpyxl, through read_xlsx.py) sees in a
// written workbook.
#pragma once

#include <filesystem>
#include <string>

namespace quellar::platform::automation::test {

/// The reader's lines for the workbook (see read_xlsx.py); a failure of the
/// reader fails the test.
std::string DumpWorkbook(const std::filesystem::path& file);

}  // namespace quellar::platform::automation::test

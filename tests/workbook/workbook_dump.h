// What an independent reader (openpyxl, through read_xlsx.py) sees in a
// written workbook.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace quellar::workbook::test {

/// The reader's lines for the workbook (see read_xlsx.py); a failure of the
/// reader fails the test.
std::string DumpWorkbook(const std::filesystem::path& file);

/// What `script` prints, run by the Python that has openpyxl with `argument`
/// as its first argument; a failure of the script fails the test.
std::string RunPython(const std::string& script, const std::string& argument);

/// What Python's zipfile finds in the workbook's package: the first member
/// whose CRC or size is wrong (empty when none), and the uncompressed size of
/// the sheet's member.
struct PackageCheck {
  std::string firstBadMember;
  uint64_t sheetSize = 0;
};
PackageCheck CheckPackage(const std::filesystem::path& file);

}  // namespace quellar::workbook::test

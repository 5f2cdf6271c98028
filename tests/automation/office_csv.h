// A workbook opened by a spreadsheet application, which computes its
// formulas: LibreOffice, headless with a profile of its own, converts it to
// CSV.
#pragma once

#include <string>

#include "tests/support/temp_dir.h"

namespace quellar::platform::automation::test {

/// The CSV text LibreOffice makes of the workbook `name` in `dir` (values as
/// stored rather than as shown, "," between fields), itself under an English
/// locale whatever the test's, so that the numbers read the same. A failed
/// conversion fails the test. `inputFilter`, when given, names the import
/// filter and its options ("dBase:34" opens a table in Windows 1251).
std::string ConvertToCsv(const quellar::test::TempDir& dir, const std::string& name,
                         const std::string& inputFilter = "");

}  // namespace quellar::platform::automation::test

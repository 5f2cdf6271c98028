// How the workbook layer reports a failure: a text longer than a cell holds,
// a file that cannot be written, rows that cannot be read back from their
// temporary file.
#pragma once

#include <stdexcept>

namespace quellar::workbook {

/// A call of the workbook layer could not do its work; what() says why. A
/// workbook file whose writing failed is removed, so none is left half
/// written.
class WriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace quellar::workbook

// The cell formats of a workbook's styles part: each distinct combination of
// number format, bold, alignment, wrapping and borders that the sheet uses
// becomes one entry (an "xf"), numbered in the order of first use, entry 0
// being the application's default.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "quellar/workbook/cell_style.h"

namespace quellar::workbook::detail {

class XlsxStyles {
 public:
  XlsxStyles();

  /// The entry for a cell, row or column with these attributes in force; 0
  /// for none set.
  uint32_t entry(const Style& style);

  /// The styles part (xl/styles.xml) holding every entry made so far.
  std::string xml() const;

 private:
  struct Entry {
    uint32_t numberFormat = 0;  // 0: General; else 164 on, as listed in formats_
    bool bold = false;
    uint32_t border = 0;      // index in borders_
    const char* alignment{};  // the horizontal alignment's name, or null
    bool wrap = false;
  };

  uint32_t numberFormat(const std::string& code);
  uint32_t border(const Style& style);

  std::map<Style, uint32_t> byStyle_;
  std::vector<Entry> entries_;
  std::vector<std::string> formats_;          // custom number formats, from 164
  std::map<std::string, uint32_t> byFormat_;  // their numbers
  std::vector<std::string> borders_;          // each <border> element, the first empty
  std::map<std::string, uint32_t> byBorder_;
};

}  // namespace quellar::workbook::detail

// The rows of a sheet above its last paste, kept in a temporary file in row
// order instead of in memory, so that a sheet filled block by block holds
// only its latest block in memory however many rows it has. The rows stay
// part of the sheet: they are read back in order when it is saved, and taken
// back whole when a call reaches into them again.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "quellar/workbook/sheet_data.h"

namespace quellar::workbook::detail {

class SealedRows {
 public:
  /// The highest row held; 0 when none.
  int32_t last() const { return last_; }
  bool empty() const { return count_ == 0; }
  /// Where the rows held lie.
  const Extent& extent() const { return extent_; }
  /// The bytes of the rows held, as RecordSize counts them.
  uint64_t bytes() const { return bytes_; }
  /// The bytes a row takes in the file, with its texts' trailing blanks
  /// counted as bytes.
  static uint64_t RecordSize(const RowData& data);

  /// Adds a row below every row held. False, with nothing added, when no
  /// temporary file can be had: the row then stays where it was.
  bool add(int32_t row, const RowData& data);

  /// Each row held, in order; throws WriteError when the file cannot
  /// be read back.
  void forEach(const std::function<void(int32_t, const RowData&)>& visit) const;

  /// Moves every row held into `rows`, leaving none here.
  void takeInto(std::map<int32_t, RowData>& rows);

 private:
  struct Closer {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  std::unique_ptr<std::FILE, Closer> file_;
  std::string row_;      // the row being written or read, kept for its room
  bool failed_ = false;  // a write went wrong: nothing more is added
  int writeError_ = 0;   // why the first failed write failed
  int32_t last_ = 0;
  size_t count_ = 0;
  uint64_t bytes_ = 0;
  Extent extent_;
};

}  // namespace quellar::workbook::detail

// The DBF export's fields written straight from the cells of the row the
// query read, while its hRow still waits to be typed: the same bytes as the
// typed entries give, without typing a value nobody else reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "quellar/core/value.h"
#include "quellar/export/detail/dbf_structure.h"
#include "quellar/export/detail/dbf_texts.h"
#include "quellar/query/pending_row.h"

namespace quellar::exporting::detail {

/// For each exported column, the query column whose typed cell hRow's entry
/// under the exported column's key gets: the last column with that key, the
/// keys compared as the buffer compares them (hRow takes each column's value
/// in column order, so a later column of one name overwrites an earlier
/// one). Found again when the query's columns or the buffer's case rule are
/// not those of the last lookup.
class DbfCellSources {
 public:
  static constexpr size_t kNone = static_cast<size_t>(-1);

  explicit DbfCellSources(const std::vector<DbfColumn>& columns) : columns_(columns) {}

  /// For each exported column, the 0-based query column in `row`, whose
  /// cells `buffer` waits for; kNone where no column of the row has its key.
  const std::vector<size_t>& of(const PendingRow& row, const HashData& buffer) {
    if (row.columnsBuild() != build_ || buffer.caseInsensitive() != caseInsensitive_ || sources_.empty()) {
      find(row, buffer.caseInsensitive());
    }
    return sources_;
  }

 private:
  void find(const PendingRow& row, bool caseInsensitive);

  const std::vector<DbfColumn>& columns_;
  std::vector<size_t> sources_;
  uint64_t build_ = 0;
  bool caseInsensitive_ = false;
};

/// Stores the fields from the 0-based index `from` on that go as bytes, in
/// one run, from the cells of `row` at the query columns `sources` gives:
/// bytes as they are where the typed value gives the same ones (a text into
/// a C field, which cuts or pads it with blanks anyway; a memo text; a
/// number's digits the N field shows as they are; a date's digits; a
/// logical read from an integer text). Returns the index of the first field
/// it did not store: `from` itself when that field goes by its typed value
/// or has no cell (the caller stores it), the one after a field that was
/// refused and reported (the error handler may have changed the buffer, so
/// the caller looks again), or where the run ended. A text that changes on
/// its way into the table's code page goes converted, and one that would
/// lose a character there goes by its typed value, whose store reports it.
size_t StoreFromCells(size_t from, const std::vector<DbfColumn>& columns, const PendingRow& row,
                      const std::vector<size_t>& sources, DbfTexts& texts);

}  // namespace quellar::exporting::detail

// The row a query read last, kept as the bytes of its cells until somebody
// looks at the row buffers: a move makes hRow and hOldRow wait for it (core's
// PendingFill) instead of typing every cell into both, and the first access
// to either buffer types the cells exactly as the move would have. The export
// writes fields straight from the cells while hRow still waits.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "quellar/client/raw_row.h"
#include "quellar/core/value.h"
#include "quellar/query/column.h"

namespace quellar {

/// The cells of one row and what types them: the columns of the load and
/// the pad-right setting in force when the row was read. The buffers that
/// wait for it (at most hRow and hOldRow of one query) hold, at their first
/// access, the entries the move would have written: for each column, in
/// column order, its entry ("_" + name, added when absent) set to the
/// column's typed cell.
///
/// Its query keeps it exact: the columns it types by are filled into every
/// waiting buffer before they are made again, the next row's cells only
/// replace these once every other buffer waiting for them is filled, and a
/// query that goes fills what still waits.
class PendingRow final : public PendingFill {
 public:
  PendingRow() = default;
  PendingRow(const PendingRow&) = delete;
  PendingRow& operator=(const PendingRow&) = delete;
  ~PendingRow() { settleAll(); }

  /// Keeps the cells of `row`, one per column, and makes `current` and `old`
  /// wait for them, typed by `columns` (made in the columns' build `build`)
  /// under `padRight`. A buffer still waiting for the cells kept before is
  /// filled first, unless it is one of the two, whose entries the new row
  /// replaces anyway.
  void hold(const RawRow& row, std::vector<Column>& columns, uint64_t build, bool padRight, HashData& current,
            HashData& old);
  /// Fills every buffer still waiting.
  void settleAll();

  /// Whether `buffer` waits for the cells kept here (nothing has read or
  /// changed it since).
  bool waits(const HashData* buffer) const { return buffer != nullptr && buffer->pendingFill() == this; }
  /// The columns the cells are typed by, and the build they were made in
  /// (it changes whenever the query makes its columns again).
  const std::vector<Column>& columns() const { return *columns_; }
  uint64_t columnsBuild() const { return build_; }
  /// How many cells are kept.
  size_t cellCount() const { return cells_.size(); }
  /// The bytes of the cell at a 0-based column as the server sent them; a
  /// NULL cell reads as "", as it is typed.
  std::string_view cell(size_t column) const {
    const auto [offset, size] = cells_[column];
    return {bytes_.data() + offset, size};
  }
  /// The typed value the buffers get for the cell at a 0-based column.
  Value typed(size_t column) const;
  /// Whether the cell at a 0-based column was SQL NULL; false beyond the cells.
  bool isNull(size_t column) const { return column < nulls_.size() && nulls_[column] != 0; }

  void fill(HashData& buffer) override;
  void forget(HashData& buffer) override;

 private:
  std::vector<Column>* columns_ = nullptr;
  uint64_t build_ = 0;
  bool padRight_ = true;
  std::string bytes_;                             // the cells' bytes, one after another
  std::vector<std::pair<size_t, size_t>> cells_;  // each cell's offset and size in bytes_
  std::vector<char> nulls_;                       // per cell, whether it was NULL
  std::array<HashData*, 2> waiting_{};            // hRow's and hOldRow's hash while they wait
};

}  // namespace quellar

// The progress line of the export run: the share of rows done, rewritten in
// place on the cursor's row.
#pragma once

#include <cstdint>
#include <string>

#include "quellar/core/value.h"
#include "quellar/platform/console.h"

namespace quellar::app {

/// Writes `current` / `total` × 100 right-aligned in 13 columns with two
/// decimals, then "%", from column 1 of the cursor's row; the cursor ends
/// after the "%", so the next call overwrites the same 14 columns.
void ShowLine(platform::Console& console, const Value& current, const Value& total);

/// The text ShowLine writes for `current` of `total`.
std::string ProgressText(const Value& current, const Value& total);

/// ShowLine for a run of calls, as a row callback makes them: the row
/// number counting up to a fixed total. The text changes only once in so
/// many rows, so it is worked out again only when the row number leaves the
/// rows known to show the text worked out last, and not compared with the
/// screen while the console has not changed since it was shown.
class ProgressLine {
 public:
  /// As ShowLine.
  void Show(platform::Console& console, const Value& current, const Value& total);
  /// As ProgressText.
  const std::string& Text(const Value& current, const Value& total);

 private:
  std::string text_;
  int64_t total_ = 0;
  int64_t first_ = 1;  // text_ is the text of the rows first_ to last_ of total_
  int64_t last_ = 0;
  int64_t rowsPerText_ = 1;     // how many rows of total_ the last text took
  std::string shown_;           // the text last shown, and the console's
  uint64_t shownRevision_ = 0;  // revision right after
};

}  // namespace quellar::app

// The progress line of the export run: the share of rows done, rewritten in
// place on the cursor's row.
#pragma once

#include "core/value.h"
#include "platform/console.h"

namespace quellar::app {

/// Writes `current` / `total` × 100 right-aligned in 13 columns with two
/// decimals, then "%", from column 1 of the cursor's row; the cursor ends
/// after the "%", so the next call overwrites the same 14 columns.
void ShowLine(platform::Console& console, const Value& current, const Value& total);

}  // namespace quellar::app

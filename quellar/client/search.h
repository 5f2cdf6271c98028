// Searching the rows of a stored result without asking the server: a scan in
// row order and two halvings of a sorted range, over the raw cells, with the
// case of the ASCII letters ignored.
#pragma once

#include "quellar/core/value.h"

namespace quellar {

// Rows are counted from 1. The range runs from `first` (default 1) to `last`
// (default the row count), both included; each is honoured only when it is a
// number, and is kept within the result. Positions count the columns from 1.
//
// Comparison of a cell with a search text, over a count of characters: the
// letters a to z count as A to Z, every other byte by its unsigned value; the
// first difference decides; a text that ends first within the count is the
// smaller; reaching the count, or both ending together, is equality.
//  - prefix match: the count is the search text's length, so a cell matches
//    when it begins with the search text (an empty one matches every cell);
//  - whole-cell match: the count is the cell's length, so a cell matches when
//    the search text begins with the whole cell.
// A NULL cell compares as the empty text: it sorts first, where an ascending
// ORDER BY puts it. Under whole-cell match an empty (or NULL) cell matches only
// the empty search text and is smaller than any other, since the empty text
// begins every text and would otherwise be found by every search.
//
// Every searcher answers 0 for handle 0 or an invalid handle, for a streamed
// result (MYSQLUSERESULT), and for an empty range.

/// The first row of the range, in row order, whose cells at `positions` all
/// prefix-match the search texts at the same index in `texts`; 0 when none.
/// One positioning (constant time) and fetch per row scanned.
Value MYFIND(const Value& res, const Value& positions, const Value& texts, const Value& first = {},
             const Value& last = {});

/// The same question answered by halving a range that is sorted ascending by
/// the listed fields, in list order, under the text comparison: a row is
/// smaller or greater by its first field that does not prefix-match. The
/// answer is the first row of the run of matching rows around the probe that
/// matched (stepping back stops at `first`); 0 when no probe matches. On an
/// unsorted range the answer is any matching row the probes meet, or 0.
Value MYLOCATE(const Value& res, const Value& positions, const Value& texts, const Value& first = {},
               const Value& last = {});

/// Halving on one field that the range is sorted by: prefix match when
/// `soft` is true, whole-cell match otherwise; the answer is chosen as by
/// MYLOCATE.
Value MYSEEK2(const Value& res, const Value& position, const Value& text, const Value& first = {},
              const Value& last = {}, const Value& soft = {});

}  // namespace quellar

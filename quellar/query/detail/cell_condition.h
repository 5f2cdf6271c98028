// The test that finds one column's value in a row again, made from the cell
// as the server sent it (NULL flag and exact bytes), never from the typed,
// trimmed or padded value the caller sees.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "quellar/core/value.h"

namespace quellar::query::detail {

/// One cell of a row as the server sent it: nothing for NULL.
using Cell = std::optional<std::string>;
/// The cells of one row, by column from 0.
using RowCells = std::vector<Cell>;

/// How closely a test must hold.
enum class CellMatch {
  kKey,    ///< the column's own equality: enough within a unique key
  kExact,  ///< equal bytes as well, so that values the collation takes for
           ///< equal ('a', 'A', 'a ') are told apart among rows of no key
};

/// The test of column `name` (of MySQL type `typeCode`) against `cell`:
/// "name IS NULL" for NULL; numbers compared with their digits; BIT with its
/// value; dates and times with their text; FLOAT and DOUBLE by their text
/// form (the text the server sends may stand for several stored values);
/// texts and bytes as literals escaped for `connection`, with an exact match
/// comparing their bytes too.
std::string CellCondition(const std::string& name, const Cell& cell, int typeCode, CellMatch match,
                          const Value& connection);

/// Whether a test made by CellCondition for a column of this type can hold
/// for more than one of the values the column can hold (FLOAT, DOUBLE).
bool IsApproximateType(int typeCode);

}  // namespace quellar::query::detail

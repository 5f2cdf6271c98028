// Reading a result, stored (MYSQLSTORERESULT) or streamed (MYSQLUSERESULT):
// its row count, positioning, rows as arrays of texts, and freeing it. Cells
// without building values: quellar/client/raw_row.h.
#pragma once

#include "quellar/core/value.h"

namespace quellar {

/// Rows of the stored result (64-bit); of a streamed one, the rows read so
/// far, which is their count once the last has been read; 0 for handle 0 or
/// an invalid handle.
Value MYSQLNUMROWS(const Value& res);

/// Positions the row cursor so that the next fetch returns the row at the
/// 0-based offset (read as a 32-bit number, taken as unsigned); past the last
/// row the next fetch finds none. Constant time: the first seek beyond row 0
/// walks the rows once to index them. A streamed result cannot seek: the
/// offset of the row that comes next leaves it as it is, that of the row
/// fetched last has the next fetch give that row again while the rows go on,
/// and any other makes the next fetch find no row (reading goes on once the
/// next row's offset is asked again). NIL.
Value MYSQLDATASEEK(const Value& res, const Value& offset);

/// The next row as an array of texts, one per column: each cell's exact
/// bytes, a SQL NULL as "" (RawCurrentRow tells them apart). With `cells`
/// given (a number), the array has that many elements: fewer cells than
/// columns take the first ones, more leave NIL beyond the last column.
/// When there is no next row, an array of NILs of that size; for handle 0 or
/// an invalid handle, an empty array.
Value MYSQLFETCHROW(const Value& res, const Value& cells = {});

/// Frees the result; its handle becomes invalid. A streamed result's rows
/// not yet read are read and dropped first, so that the connection takes
/// the next statement. NIL.
Value MYSQLFREERESULT(const Value& res);

}  // namespace quellar

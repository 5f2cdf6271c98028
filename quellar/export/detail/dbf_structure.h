// How the query's field descriptors become the DBF export's table fields, and
// where each exported field's value sits in the query's row buffer.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "quellar/core/value.h"
#include "quellar/query/query.h"
#include "quellar/query/row_entry.h"

namespace quellar::exporting::detail {

/// One exported column, resolved once before the rows are copied.
struct DbfColumn {
  Value entry;          ///< {name, type letter, length, decimals}, as the create step takes it
  RowEntry value;       ///< the field's entry in the query's hRow, under "_" followed by the name
  bool memo = false;    ///< the table field is of type M
  size_t position = 0;  ///< the field's position in the query's result (1-based)
};

/// The structure entry of a field descriptor record: name = element 1, type
/// letter = element 9, length = element 5, decimals = element 8, except for
/// the types whose values would not fit their field as reported:
///  - an "N" descriptor of a FLOAT or DOUBLE column (type code 4 or 5)
///    without a declared size (31 decimals) becomes N(20,6) for FLOAT and
///    N(24,6) for DOUBLE;
///  - one with a declared size, FLOAT(M,D) or DOUBLE(M,D), reported as M,
///    gets the room for the sign and the point: M + 2 (M + 1 when D is 0), at
///    most 255;
///  - one of a DECIMAL column (type code 246) whose decimals are its
///    length minus 1, DECIMAL(M,M) UNSIGNED, reported as M + 1, gets the
///    room for the 0 before the point: M + 2;
///  - any other "N" descriptor whose decimals are not below its length minus
///    1 gets min(length - 2, 6) decimals, and 0 for lengths below 3;
///  - a "T" descriptor (TIMESTAMP, whose values the query holds as text)
///    becomes a "C" field of the descriptor's length, as DATETIME already is.
/// Every other descriptor keeps its four elements as they are ("U" included,
/// which the create step refuses). A descriptor that is no array raises the
/// bound error for each element read, which then is NIL.
Value DbfEntry(const Value& descriptor);

/// The exported columns: when `columns` is not empty, one per name in it, in
/// its order, from the descriptor at the query's FieldPos of the name (an
/// unknown name reports 9012 and the descriptor at position 0 raises the
/// bound error); otherwise one per descriptor of the query's aStructure.
std::vector<DbfColumn> DbfColumns(TQuellarQry& query, const Value& columns);

/// The entries of the columns, in order: the structure of the create step.
Value DbfStructure(const std::vector<DbfColumn>& columns);

/// The column's value in a row buffer, found through its RowEntry. A
/// buffer without the key (or one that is no hash) raises the bound error of
/// a read of an absent key and gives NIL. The reference stays valid until the
/// buffer changes.
const Value& ColumnValue(const Value& row, DbfColumn& column);

}  // namespace quellar::exporting::detail

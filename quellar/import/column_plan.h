// How the fields of a table file become the columns of a MySQL table: the
// SQL type each field's values fit without loss, and names the server takes,
// valid and unique.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "quellar/table/read_layout.h"

namespace quellar::importing::detail {

/// How a field's values travel.
enum class ValueKind {
  kText,    ///< texts in the file's code page, converted for the connection
  kBinary,  ///< bytes, as they are
  kPlain,   ///< numbers, dates, times and logicals, in ASCII
};

struct ImportColumn {
  size_t field = 0;  ///< the reader's column
  std::string name;  ///< the column's name, in the connection's character set
  std::string type;  ///< its SQL type in a new table
  ValueKind kind = ValueKind::kPlain;
};

/// The kind of a field's values.
ValueKind KindOf(const table::ReadField& field);

/// The SQL type of a field; `textMemo` is the type of text memo fields
/// ("TEXT" or "LONGTEXT").
std::string SqlType(const table::ReadField& field, const std::string& textMemo);

/// Column names for field names already in the connection's set: ASCII
/// letters in lower case, trailing blanks dropped, control bytes as "_", an
/// empty name as "field" and its number (from 1); a name met before
/// (without regard to case) gets "_2", "_3", ... until it is new.
std::vector<std::string> ColumnNames(const std::vector<std::string>& fieldNames);

}  // namespace quellar::importing::detail

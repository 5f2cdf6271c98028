// How the fields of a table file become the columns of a MySQL table: the
// SQL type each field's values fit without loss, and names the server takes,
// valid and unique.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "quellar/import/field_survey.h"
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

/// What decides the column types beside the fields and their values.
struct TypeRules {
  /// The type of text memo fields: "TEXT", or "LONGTEXT" when a text may
  /// not fit TEXT.
  std::string textMemo = "TEXT";
  /// The bytes a DBF export gives each character of a text column in a C
  /// field of these texts: the most bytes of a character of the table's
  /// code page, or without one of the connection's set.
  unsigned bytesPerCharacter = 1;
  /// The most decimals the server's DECIMAL takes (MariaDB 38, MySQL 30).
  unsigned maxScale = 38;
};

/// What SqlType needs measured of a field's values.
Measure MeasureOf(const table::ReadField& field, const TypeRules& rules);

/// The SQL type of a field whose values showed `survey`. The types hold
/// every value, and where the values allow, they are the ones a DBF export
/// writes back as the same field (widths, decimals and bytes alike):
/// - C(n): VARCHAR(n / bytesPerCharacter) when that many characters hold
///   every text, else VARCHAR(n);
/// - N(n,0): SMALLINT(1), TINYINT(2) (TINYINT(1) is the logical type),
///   SMALLINT(n), MEDIUMINT(n), INT(n), BIGINT(n) by the digits n holds;
///   from 19 digits on BIGINT(n) or BIGINT(n) UNSIGNED where the values fit,
///   else DECIMAL as below;
/// - N(n,d): DECIMAL(n-2,d) (which the server shows n wide) when the values
///   leave room for a sign, else DECIMAL(n-1,d) UNSIGNED (n wide too) when
///   none is negative, else DECIMAL(n-1,d);
/// - F and B: DOUBLE; D: DATE; L: BOOLEAN; T: DATETIME; Y: DECIMAL(19,4);
///   I: INT; M: rules.textMemo (binary ones LONGBLOB); G, P, W: LONGBLOB.
std::string SqlType(const table::ReadField& field, const ColumnSurvey& survey, const TypeRules& rules);

/// Column names for field names already in the connection's set: ASCII
/// letters in lower case, trailing blanks dropped, control bytes as "_", an
/// empty name as "field" and its number (from 1); a name met before
/// (without regard to case) gets "_2", "_3", ... until it is new.
std::vector<std::string> ColumnNames(const std::vector<std::string>& fieldNames);

}  // namespace quellar::importing::detail

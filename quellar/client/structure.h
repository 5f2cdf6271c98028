// The field descriptor records of a result, and the flag test that reads them.
#pragma once

#include <cstdint>
#include <vector>

#include "quellar/core/value.h"

namespace quellar {

/// Positions (1-based) of the elements of a field descriptor record.
enum FieldElement : size_t {
  kFieldName = 1,       ///< column name (the alias when given), lower-cased
  kFieldTable = 2,      ///< table or table alias; "" for computed columns
  kFieldDefault = 3,    ///< default value as text; "" when none (always in query results)
  kFieldType = 4,       ///< the MySQL type code
  kFieldLength = 5,     ///< defined length (bytes of the connection's character set for texts)
  kFieldMaxLength = 6,  ///< longest value in the stored result; 0 in table descriptions
  kFieldFlags = 7,      ///< the MySQL flag bits, unchanged
  kFieldDecimals = 8,   ///< decimals
  kFieldLetter = 9,     ///< one-letter type: "C", "M", "N", "D", "L", "T" or "U"
};

/// The MySQL type codes (element 4) that the layers above tell apart, as
/// the client library numbers them.
enum FieldTypeCode : int {
  kTypeDecimal = 0,       ///< DECIMAL (before 5.0)
  kTypeTiny = 1,          ///< TINYINT
  kTypeShort = 2,         ///< SMALLINT
  kTypeLong = 3,          ///< INT
  kTypeFloat = 4,         ///< FLOAT
  kTypeDouble = 5,        ///< DOUBLE
  kTypeTimestamp = 7,     ///< TIMESTAMP
  kTypeLongLong = 8,      ///< BIGINT
  kTypeInt24 = 9,         ///< MEDIUMINT
  kTypeDate = 10,         ///< DATE
  kTypeTime = 11,         ///< TIME
  kTypeDateTime = 12,     ///< DATETIME
  kTypeYear = 13,         ///< YEAR
  kTypeNewDate = 14,      ///< DATE (internal)
  kTypeBit = 16,          ///< BIT
  kTypeNewDecimal = 246,  ///< DECIMAL
};

/// The one-letter type of a MySQL type code and the column's length; TINY
/// (1) and BIT (16) are "L" when `logical` is true and the length is 1
/// (TINYINT(1), BOOLEAN, BIT(1)), else "N".
char FieldTypeLetter(int typeCode, uint64_t length, bool logical);

/// One 9-element record per column of the result, in column order; an empty
/// array for a result of no columns and for handle 0 or an invalid handle.
/// Element 1 is always lower-cased (ASCII letters only); element 2 is lower-
/// cased unless `keepTableCase` is true. `logical` (true only when it is the
/// logical true) chooses the letter of TINY and BIT columns of length 1.
/// Callers pass Q_SETCASESENSITIVE() and Q_LOGICALVALUE(). Every call reads the result's
/// columns from the first, so a second call gives the same records.
Value MYSQLRESULTSTRUCTURE(const Value& res, const Value& keepTableCase = {}, const Value& logical = {});

/// The collation number of each column of the result, in column order:
/// kBinaryCollation for the columns whose cells are bytes of no character
/// set (BINARY, VARBINARY, BLOB, and the numbers and dates), otherwise that
/// of the connection's character set, in which the texts arrive. Empty for
/// handle 0 or an invalid handle.
std::vector<int> ResultCollations(const Value& res);

/// The collation number of bytes without a character set.
inline constexpr int kBinaryCollation = 63;

/// The bitwise and of two numbers as 32-bit integers (0 for a value that is
/// no number); used on element 7 with 1, 2, 8 and 512.
Value MYAND(const Value& a, const Value& b);

}  // namespace quellar

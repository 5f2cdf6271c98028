// One column's test against a cell as the server sent it. Each type is
// compared in the form that finds exactly the rows holding that value:
// numbers by their digits (a BIGINT UNSIGNED or a wide DECIMAL keeps every
// one), BIT by its value (its cell is the column's raw bytes), dates and
// times by their text, texts and bytes by their exact bytes.
#include "quellar/query/detail/cell_condition.h"

#include <cstdint>

#include "quellar/client/client.h"
#include "quellar/client/raw_row.h"

namespace quellar::query::detail {
namespace {

bool IsExactNumber(int type) {
  switch (type) {
    case kTypeDecimal:
    case kTypeTiny:
    case kTypeShort:
    case kTypeLong:
    case kTypeLongLong:
    case kTypeInt24:
    case kTypeYear:
    case kTypeNewDecimal:
      return true;
    default:
      return false;
  }
}

bool IsTemporal(int type) {
  return type == kTypeTimestamp || type == kTypeDate || type == kTypeTime || type == kTypeDateTime ||
         type == kTypeNewDate;
}

std::string Quoted(const std::string& bytes, const Value& connection) {
  return "'" + MYSQLESCAPE(Value(bytes), connection).text() + "'";
}

}  // namespace

bool IsApproximateType(int typeCode) { return typeCode == kTypeFloat || typeCode == kTypeDouble; }

std::string CellCondition(const std::string& name, const Cell& cell, int typeCode, CellMatch match,
                          const Value& connection) {
  if (!cell) return name + " IS NULL";
  if (IsExactNumber(typeCode)) return name + " = " + *cell;
  if (typeCode == kTypeBit) return name + " = " + BitCellDigits(*cell);
  // The server prints FLOAT and DOUBLE with fewer digits than it stores, and
  // a number literal compared with a FLOAT is compared as a DOUBLE: neither
  // 1.1 nor '1.1' finds a FLOAT holding 1.1. The column printed as text is
  // exactly what was sent.
  if (IsApproximateType(typeCode)) return "CONCAT(" + name + ") = " + Quoted(*cell, connection);
  const std::string literal = Quoted(*cell, connection);
  if (IsTemporal(typeCode) || match == CellMatch::kKey) return name + " = " + literal;
  // The collation may take other texts for equal: other letter case, other
  // trailing blanks. The bytes are compared in the column's own character
  // set, into which CONCAT with the column converts the literal.
  return name + " = " + literal + " AND HEX(" + name + ") = HEX(CONCAT(LEFT(" + name + ", 0), " + literal + "))";
}

}  // namespace quellar::query::detail

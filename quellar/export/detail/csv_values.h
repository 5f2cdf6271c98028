// The text export's CSV style: each value as a CSV reader and the server's
// own loader expect it (unpadded, dates as YYYY-MM-DD, the digits of
// numbers and logicals, NULL as nothing), and the qualifier only around a
// value that needs it (RFC 4180).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "quellar/client/raw_row.h"
#include "quellar/core/value.h"
#include "quellar/query/column.h"
#include "quellar/query/query.h"

namespace quellar::exporting::detail {

/// The CSV text of field `position` (1-based) of the query's current row.
/// A field that still holds the value it was read with is written from the
/// row as the server sent it (`raw`, the row the buffers were read from):
/// nothing for NULL, the
/// bytes of texts, numbers and dates ("YYYY-MM-DD", date-times
/// "YYYY-MM-DD HH:MM:SS"), the digits of a logical's number (1 or 0) and of
/// a BIT column's bits. A field changed since (or without a stored row) is
/// written from its value: a text without its padding, a number's exact
/// digits, a date as YYYY-MM-DD (an empty date as nothing), a logical as 1
/// or 0, NIL as nothing. With `asRead` (hRow still waits for the row the
/// query read, so that no field can have changed) the row is not looked at.
std::string CsvValue(TQuellarQry& query, size_t position, const std::vector<Column>& columns, const RawRow& raw,
                     bool asRead);

/// Appends `text` to `line` between qualifiers, each qualifier inside it
/// doubled (as RFC 4180 does with its quote), so that a reader splitting at
/// the qualifier gets the text back; an empty qualifier adds the text alone.
void AppendQualified(std::string& line, std::string_view text, const std::string& qualifier);

/// Appends `text` to `line`, between `qualifier`s (each one inside doubled)
/// only when it holds the delimiter, the qualifier, a carriage return or a
/// line feed.
void AppendCsvField(std::string& line, std::string_view text, const std::string& qualifier,
                    const std::string& delimiter);

}  // namespace quellar::exporting::detail

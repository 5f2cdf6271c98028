// The literal of one stored cell in a dump's insert statement, made from the
// cell's exact bytes so that the restore gives back what the backup read.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "quellar/client/raw_row.h"
#include "quellar/core/value.h"

namespace quellar::server::detail {

/// How a column's cells are written, chosen once per result from its field
/// descriptors: numbers (and one-byte integers) as the server's digits, BIT
/// columns as their integer value, dates as their eight digits between
/// quotes, everything else quoted, escaped with backslashes; the cells of
/// generated columns are left out, since the server computes them (and a
/// strict server refuses a value for one).
enum class CellForm { kNumber, kBits, kDate, kQuoted, kLeftOut };

/// The forms of a result's columns, in order, from its field descriptor
/// records; a column whose name is one of `generated` (compared without
/// regard to the case of A to Z, as the server compares column names) is
/// left out.
std::vector<CellForm> CellForms(const Value& structure, const std::vector<std::string>& generated = {});

/// A text as a quoted literal, escaped as the cells are.
std::string QuotedText(std::string_view text);

/// Appends the literal of a cell: NULL for a SQL NULL, whatever the form.
void AppendCell(std::string& out, CellForm form, const RawCell& cell);

}  // namespace quellar::server::detail

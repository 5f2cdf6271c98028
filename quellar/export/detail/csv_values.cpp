#include "quellar/export/detail/csv_values.h"

#include "quellar/core/date.h"
#include "quellar/core/text.h"

namespace quellar::exporting::detail {
namespace {

std::string FromValue(const Value& value) {
  switch (value.kind()) {
    case Kind::kText:
      return RTrim(value.text());
    case Kind::kNumber: {
      const Number& n = value.number();
      return n.exactDigits().empty() ? n.plain() : n.exactDigits();
    }
    case Kind::kDate: {
      const Date date = value.date();
      return date.isEmpty() ? std::string() : date.display("YYYY-MM-DD");
    }
    case Kind::kLogical:
      return value.logical() ? "1" : "0";
    default:
      return {};
  }
}

}  // namespace

std::string CsvValue(TQuellarQry& query, size_t position, const std::vector<Column>& columns, const RawRow& raw,
                     bool asRead) {
  const bool stored = raw && position >= 1 && position <= columns.size() && position <= raw.size();
  if (!stored || !asRead) {
    const Value value = query.FieldGet(Value(static_cast<long long>(position)));
    if (!stored) return FromValue(value);
    // As read: the same value under the field's key in hOldRow.
    const Value key("_" + columns[position - 1].name);
    const Value* old = query.hOldRow.hash() ? query.hOldRow.hash()->find(key) : nullptr;
    if (old == nullptr || !value.exactEquals(*old)) return FromValue(value);
  }
  const Column& column = columns[position - 1];
  const RawCell cell = raw[position - 1];
  if (cell.isNull()) return {};
  if (column.rule == CellRule::kNumberBits || column.rule == CellRule::kLogicalBits) {
    return BitCellDigits(cell.bytes());
  }
  return std::string(cell.bytes());
}

void AppendQualified(std::string& line, std::string_view text, const std::string& qualifier) {
  line += qualifier;
  if (qualifier.empty()) {
    line += text;
    return;
  }
  for (size_t from = 0;;) {
    const size_t found = text.find(qualifier, from);
    line += text.substr(from, found == std::string_view::npos ? std::string_view::npos : found - from);
    if (found == std::string_view::npos) break;
    line += qualifier;
    line += qualifier;
    from = found + qualifier.size();
  }
  line += qualifier;
}

void AppendCsvField(std::string& line, std::string_view text, const std::string& qualifier,
                    const std::string& delimiter) {
  const bool qualify = !qualifier.empty() && (text.find_first_of("\r\n") != std::string_view::npos ||
                                              (!delimiter.empty() && text.find(delimiter) != std::string_view::npos) ||
                                              text.find(qualifier) != std::string_view::npos);
  if (qualify) {
    AppendQualified(line, text, qualifier);
  } else {
    line += text;
  }
}

}  // namespace quellar::exporting::detail

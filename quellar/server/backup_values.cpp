// Cell literals of the dump. The field reading of the query object would turn
// NULL into 0, '' or a blank date, wide numbers into doubles and texts into
// trimmed, padded ones; the raw cells keep all of it.
#include "quellar/server/detail/backup_values.h"

#include <algorithm>
#include <cstdint>

#include "quellar/client/raw_row.h"
#include "quellar/client/structure.h"
#include "quellar/core/text.h"

namespace quellar::server::detail {
namespace {

// The escape of a byte inside a quoted text, 0 for a byte written as it
// is. The dump's session reads backslash escapes (its settings line sets no
// NO_BACKSLASH_ESCAPES) and its character set is utf8mb4, in which no byte
// of a multi-byte character is one of these: escaping byte by byte is exact,
// and no line break is ever written raw, whatever the caller's SQL mode.
char EscapeOf(char c) {
  switch (c) {
    case '\'':
    case '\\':
    case '"':
      return c;
    case '\0':
      return '0';
    case '\n':
      return 'n';
    case '\r':
      return 'r';
    case '\x1a':
      return 'Z';
    default:
      return 0;
  }
}

void AppendEscaped(std::string& out, std::string_view bytes) {
  size_t from = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    char escape = EscapeOf(bytes[i]);
    if (escape == 0) continue;
    out.append(bytes.substr(from, i - from));
    out += '\\';
    out += escape;
    from = i + 1;
  }
  out.append(bytes.substr(from));
}

}  // namespace

std::vector<CellForm> CellForms(const Value& structure, const std::vector<std::string>& generated) {
  std::vector<CellForm> forms;
  const ArrayData* records = structure.array();
  if (records == nullptr) return forms;
  forms.reserve(records->items.size());
  for (const Value& record : records->items) {
    const std::string letter = record.at(kFieldLetter).text();
    const std::string name = record.at(kFieldName).text();
    if (std::any_of(generated.begin(), generated.end(),
                    [&](const std::string& g) { return CaseInsensitiveEquals(g, name); })) {
      forms.push_back(CellForm::kLeftOut);
    } else if (record.at(kFieldType).asInt() == kTypeBit) {
      forms.push_back(CellForm::kBits);
    } else if (letter == "N" || letter == "L") {
      forms.push_back(CellForm::kNumber);
    } else if (letter == "D") {
      forms.push_back(CellForm::kDate);
    } else {
      forms.push_back(CellForm::kQuoted);
    }
  }
  return forms;
}

void AppendCell(std::string& out, CellForm form, const RawCell& cell) {
  if (form == CellForm::kLeftOut) return;
  if (cell.isNull()) {
    out += "NULL";
    return;
  }
  std::string_view bytes = cell.bytes();
  switch (form) {
    case CellForm::kNumber:
      out += bytes;
      break;
    case CellForm::kBits:
      out += BitCellDigits(bytes);
      break;
    case CellForm::kDate:
      out += '\'';
      for (char c : bytes)
        if (c != '-') out += c;
      out += '\'';
      break;
    case CellForm::kQuoted:
      out += '\'';
      AppendEscaped(out, bytes);
      out += '\'';
      break;
    case CellForm::kLeftOut:
      break;
  }
}

std::string QuotedText(std::string_view text) {
  std::string quoted = "'";
  AppendEscaped(quoted, text);
  return quoted + "'";
}

}  // namespace quellar::server::detail

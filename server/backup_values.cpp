// Cell literals of the dump. The field reading of the query object would turn
// NULL into 0, '' or a blank date, wide numbers into doubles and texts into
// trimmed, padded ones; the raw cells keep all of it.
#include "server/detail/backup_values.h"

#include <charconv>
#include <cstdint>

#include "client/client.h"

namespace quellar::backup_detail {
namespace {

// The MySQL type code of BIT columns, whose cells are big-endian bytes.
constexpr int64_t kBitTypeCode = 16;

// The bytes that escaping changes, on any connection: the escape call puts
// a backslash before them (or, under NO_BACKSLASH_ESCAPES, doubles the
// quote) and copies every other byte, so a text without them is its own
// escape and skips the call.
bool NeedsEscape(std::string_view bytes) {
  for (char c : bytes)
    if (c == '\'' || c == '\\' || c == '"' || c == '\0' || c == '\n' || c == '\r' || c == '\x1a') return true;
  return false;
}

void AppendBits(std::string& out, std::string_view bytes) {
  uint64_t value = 0;
  for (unsigned char byte : bytes) value = value << 8 | byte;
  char digits[24];
  auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

}  // namespace

std::vector<CellForm> CellForms(const Value& structure) {
  std::vector<CellForm> forms;
  const ArrayData* records = structure.array();
  if (records == nullptr) return forms;
  forms.reserve(records->items.size());
  for (const Value& record : records->items) {
    const std::string letter = record.at(kFieldLetter).text();
    if (record.at(kFieldType).asInt() == kBitTypeCode) {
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

void AppendCell(std::string& out, CellForm form, const RawCell& cell, const Value& connection) {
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
      AppendBits(out, bytes);
      break;
    case CellForm::kDate:
      out += '\'';
      for (char c : bytes)
        if (c != '-') out += c;
      out += '\'';
      break;
    case CellForm::kQuoted:
      out += '\'';
      if (NeedsEscape(bytes)) {
        out += MYSQLESCAPE(Value(bytes), connection).text();
      } else {
        out += bytes;
      }
      out += '\'';
      break;
  }
}

std::string QuotedName(std::string_view name) {
  std::string quoted = "`";
  for (char c : name) {
    if (c == '`') quoted += '`';
    quoted += c;
  }
  return quoted + "`";
}

}  // namespace quellar::backup_detail

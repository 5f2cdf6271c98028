#include "quellar/import/row_text.h"

namespace quellar::importing::detail {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

// LOAD DATA's escapes: the bytes that end a field or a line, the escape
// itself, and NUL, which some servers take for the end of the text.
void AppendEscaped(std::string_view bytes, std::string& out) {
  for (const char c : bytes) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\0':
        out += "\\0";
        break;
      default:
        out += c;
    }
  }
}

void AppendHex(std::string_view bytes, std::string& out) {
  out += "X'";
  for (const char c : bytes) {
    out += kHex[static_cast<unsigned char>(c) >> 4];
    out += kHex[static_cast<unsigned char>(c) & 15];
  }
  out += '\'';
}

}  // namespace

RowText::RowText(std::vector<ImportColumn> columns, std::unique_ptr<TextConverter> converter, std::string charset)
    : columns_(std::move(columns)), converter_(std::move(converter)), charset_(std::move(charset)) {}

const std::string* RowText::valueOf(table::DbfReader& reader, size_t i, bool& ok) {
  const ImportColumn& column = columns_[i];
  const std::optional<std::string_view> value = reader.value(column.field);
  ok = !reader.failed();
  if (!value) return nullptr;
  scratch_.clear();
  if (column.kind != ValueKind::kText || converter_ == nullptr) {
    scratch_.assign(*value);
    return &scratch_;
  }
  const ConversionLoss loss = converter_->Convert(*value, scratch_);
  if (loss.count > 0) {
    lost_ = "field " + reader.columns()[column.field]->descriptor.name + ": " + DescribeLostCharacter(*loss.first);
    ok = false;
  }
  return &scratch_;
}

bool RowText::appendLine(table::DbfReader& reader, std::string& out) {
  for (size_t i = 0; i < columns_.size(); ++i) {
    if (i > 0) out += '\t';
    bool ok;
    const std::string* value = valueOf(reader, i, ok);
    if (!ok) return false;
    if (value == nullptr) {
      out += "\\N";
    } else {
      AppendEscaped(*value, out);
    }
  }
  out += '\n';
  return true;
}

bool RowText::appendGroup(table::DbfReader& reader, std::string& out) {
  out += '(';
  for (size_t i = 0; i < columns_.size(); ++i) {
    if (i > 0) out += ',';
    bool ok;
    const std::string* value = valueOf(reader, i, ok);
    if (!ok) return false;
    if (value == nullptr) {
      out += "NULL";
    } else if (columns_[i].kind == ValueKind::kPlain) {
      // Digits, signs, points, dashes, colons and blanks: no quote or
      // backslash to escape.
      out += '\'';
      out += *value;
      out += '\'';
    } else {
      // A hex literal reads the same whatever the SQL mode; the introducer
      // gives a text its character set.
      if (columns_[i].kind == ValueKind::kText && !charset_.empty()) out += "_" + charset_ + " ";
      AppendHex(*value, out);
    }
  }
  out += ')';
  return true;
}

}  // namespace quellar::importing::detail

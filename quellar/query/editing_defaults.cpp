// Column defaults read from information_schema.COLUMNS. The column
// descriptions of a table listing (MYSQLLISTFIELDS) carry defaults too, but
// lose some: TEXT, BLOB, BIT and binary defaults come back empty, and texts
// end at their first NUL byte. The catalog prints every default as SQL, which
// is read back here.
#include "quellar/query/detail/editing_defaults.h"

#include <cstdint>
#include <optional>
#include <string_view>

#include "quellar/client/client.h"
#include "quellar/core/text.h"
#include "quellar/server/server.h"

namespace quellar::query::detail {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The byte a backslash escape stands for; \% and \_ keep their backslash.
std::string Unescaped(char c) {
  switch (c) {
    case '0':
      return std::string(1, '\0');
    case 'n':
      return "\n";
    case 'r':
      return "\r";
    case 't':
      return "\t";
    case 'b':
      return "\b";
    case 'Z':
      return "\x1a";
    case '%':
      return "\\%";
    case '_':
      return "\\_";
    default:
      return std::string(1, c);
  }
}

// A quoted literal that makes up the whole of `s`, from its opening quote.
std::optional<std::string> QuotedText(std::string_view s) {
  if (s.empty() || s[0] != '\'') return std::nullopt;
  std::string text;
  for (size_t i = 1; i < s.size(); ++i) {
    char c = s[i];
    if (c == '\\' && i + 1 < s.size()) {
      text += Unescaped(s[++i]);
    } else if (c == '\'') {
      if (i + 1 < s.size() && s[i + 1] == '\'') {
        text += '\'';
        ++i;
      } else {
        // The closing quote: anything after it makes an expression.
        if (i + 1 != s.size()) return std::nullopt;
        return text;
      }
    } else {
      text += c;
    }
  }
  return std::nullopt;
}

std::optional<std::string> BitValue(std::string_view s) {
  if (s.size() < 3 || (s[0] != 'b' && s[0] != 'B') || s[1] != '\'' || s.back() != '\'') return std::nullopt;
  uint64_t value = 0;
  for (char c : s.substr(2, s.size() - 3)) {
    if (c != '0' && c != '1') return std::nullopt;
    value = (value << 1) | static_cast<uint64_t>(c - '0');
  }
  return std::to_string(value);
}

// Optional sign, digits with an optional fraction, optional exponent.
bool IsNumber(std::string_view s) {
  size_t i = 0;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
  size_t digits = 0;
  for (; i < s.size() && IsDigit(s[i]); ++i) ++digits;
  if (i < s.size() && s[i] == '.')
    for (++i; i < s.size() && IsDigit(s[i]); ++i) ++digits;
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
    size_t exponent = 0;
    for (; i < s.size() && IsDigit(s[i]); ++i) ++exponent;
    if (exponent == 0) return false;
  }
  return i == s.size();
}

// Backquotes around a name are dropped.
std::string Unquoted(std::string_view name) {
  std::string n = AllTrim(name);
  if (n.size() >= 2 && n.front() == '`' && n.back() == '`') n = n.substr(1, n.size() - 2);
  return n;
}

// The value of a default as the catalog prints it in COLUMN_DEFAULT: a
// quoted text (quotes doubled, backslash escapes), a bit value b'...' (as its
// decimal number) or a number; nothing for NULL and for expressions.
std::optional<std::string> DefaultLiteral(std::string_view printed) {
  if (printed.empty() || printed == "NULL") return std::nullopt;
  if (printed[0] == '\'') return QuotedText(printed);
  if (auto bits = BitValue(printed)) return bits;
  if (IsNumber(printed)) return std::string(printed);
  return std::nullopt;
}

}  // namespace

std::optional<std::map<std::string, ColumnDefault>> TableDefaults(TQuellarSrv& server, const std::string& table) {
  std::map<std::string, ColumnDefault> defaults;
  size_t dot = table.find('.');
  std::string schema = "DATABASE()";
  std::string name = Unquoted(table);
  if (dot != std::string::npos) {
    schema = "'" + MYSQLESCAPE(Value(Unquoted(table.substr(0, dot))), server.hMysql).text() + "'";
    name = Unquoted(table.substr(dot + 1));
  }
  if (!server.SqlQueryForResult(
          "SELECT COLUMN_NAME, COLUMN_DEFAULT, EXTRA FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = " + schema +
          " AND TABLE_NAME = '" + MYSQLESCAPE(Value(name), server.hMysql).text() + "'"))
    return std::nullopt;
  Value result = MYSQLSTORERESULT(server.hMysql);
  if (result.asInt() == 0) {
    server.CheckResultError();
    return std::nullopt;
  }
  if (!server.FreeNextResults()) {
    MYSQLFREERESULT(result);
    return std::nullopt;
  }
  const uint64_t rows = static_cast<uint64_t>(MYSQLNUMROWS(result).asInt());
  for (uint64_t r = 0; r < rows; ++r) {
    const RawRow row = RawRowAt(result, r);
    ColumnDefault& column = defaults[Lower(row[0].bytes())];
    // The catalog has no default (SQL NULL) only for a NOT NULL column
    // without one; a nullable column's is printed as NULL.
    const std::string_view extra = row[2].bytes();
    column.serverFills = !row[1].isNull() || Lower(extra).find("auto_increment") != std::string::npos ||
                         Lower(extra).find("generated") != std::string::npos;
    if (row[1].isNull()) continue;
    if (auto value = DefaultLiteral(row[1].bytes())) column.text = std::move(*value);
  }
  MYSQLFREERESULT(result);
  return defaults;
}

}  // namespace quellar::query::detail

// One-line forms of dump statements and marker names.
#include "quellar/server/detail/backup_lines.h"

namespace quellar::server::detail {
namespace {

// Takes both letter cases, though AppendHex writes capitals only; -1 marks a character that is no
// hex digit.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

bool HoldsLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

void AppendHex(std::string& out, std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const size_t at = out.size();
  out.resize(at + 2 * bytes.size());
  char* to = out.data() + at;
  // The bytes are read unsigned so that one from 0x80 up gives an index within kDigits: 0xE9 gives
  // 14 and 9, written "E9".
  for (unsigned char byte : bytes) {
    *to++ = kDigits[byte >> 4];
    *to++ = kDigits[byte & 15];
  }
}

std::string OneLine(std::string_view statement) {
  if (!HoldsLineBreak(statement)) return std::string(statement);
  std::string line(kWrappedBegin);
  AppendHex(line, statement);
  line += kWrappedEnd;
  return line;
}

// Undoes the wrapping of OneLine. No value means the line is not a well-formed wrapped one, which
// differs from an empty statement.
std::optional<std::string> Unwrapped(std::string_view line) {
  // The length is tested first, so that the two markers cannot overlap and the subtractions below
  // cannot wrap around.
  if (line.size() < kWrappedBegin.size() + kWrappedEnd.size() ||
      line.substr(0, kWrappedBegin.size()) != kWrappedBegin ||
      line.substr(line.size() - kWrappedEnd.size()) != kWrappedEnd)
    return std::nullopt;
  std::string_view digits = line.substr(kWrappedBegin.size(), line.size() - kWrappedBegin.size() - kWrappedEnd.size());
  if (digits.size() % 2 != 0) return std::nullopt;
  std::string statement(digits.size() / 2, '\0');
  for (size_t i = 0; i < statement.size(); ++i) {
    int high = HexDigit(digits[2 * i]), low = HexDigit(digits[2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    statement[i] = static_cast<char>(high << 4 | low);
  }
  return statement;
}

// Backslashes are doubled so that a name holding a backslash and an "n" stays distinct from one
// holding a line feed.
std::string MarkerName(std::string_view name) {
  std::string text;
  text.reserve(name.size());
  for (char c : name) {
    if (c == '\\') {
      text += "\\\\";
    } else if (c == '\r') {
      text += "\\r";
    } else if (c == '\n') {
      text += "\\n";
    } else {
      text += c;
    }
  }
  return text;
}

// Reads left to right, taking each escape whole: two backslashes and "n" give one backslash and
// "n", not a line feed. A backslash before any other character, or at the end, stays as it is.
std::string NameFromMarker(std::string_view text) {
  std::string name;
  name.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char next = i + 1 < text.size() ? text[i + 1] : '\0';
    if (text[i] == '\\' && (next == '\\' || next == 'r' || next == 'n')) {
      name += next == 'r' ? '\r' : next == 'n' ? '\n' : '\\';
      ++i;
    } else {
      name += text[i];
    }
  }
  return name;
}

}  // namespace quellar::server::detail

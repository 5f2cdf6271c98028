// The statement reader of the clause model. It follows the server's reader
// only as far as the model needs: where a quoted text, backquoted name or
// comment begins and ends, and how deep in parentheses each token stands.
#include "quellar/query/detail/sql_tokens.h"

namespace quellar::query::detail {
namespace {

bool IsWordByte(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || u == '$' ||
         u >= 0x80;
}

// The server takes "--" as a comment only before a space or control byte (or
// at the end), so that "a--1" stays a minus of a negative number.
bool StartsDashComment(std::string_view text, size_t i) {
  if (text[i] != '-' || i + 1 >= text.size() || text[i + 1] != '-') return false;
  if (i + 2 >= text.size()) return true;
  const auto next = static_cast<unsigned char>(text[i + 2]);
  return IsSqlSpace(text[i + 2]) || next < 0x20 || next == 0x7f;
}

// The end of a quoted text or backquoted name opened at `i`, and whether its
// closing quote was found. A doubled quote stands for one quote.
size_t QuotedEnd(std::string_view text, size_t i, bool backslashEscapes, bool& closed) {
  const char quote = text[i];
  for (size_t j = i + 1; j < text.size(); ++j) {
    if (backslashEscapes && quote != '`' && text[j] == '\\') {
      ++j;
      continue;
    }
    if (text[j] != quote) continue;
    if (j + 1 < text.size() && text[j + 1] == quote) {
      ++j;
      continue;
    }
    closed = true;
    return j + 1;
  }
  closed = false;
  return text.size();
}

size_t LineEnd(std::string_view text, size_t i) {
  const size_t lf = text.find('\n', i);
  return lf == std::string_view::npos ? text.size() : lf + 1;
}

}  // namespace

bool IsSqlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

SqlTokens Tokenize(std::string_view text, bool backslashEscapes) {
  SqlTokens out;
  int depth = 0;
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (IsSqlSpace(c)) {
      ++i;
      continue;
    }
    Token t{TokenKind::kOther, i, i + 1, depth};
    if (IsWordByte(c)) {
      t.kind = TokenKind::kWord;
      while (t.end < text.size() && IsWordByte(text[t.end])) ++t.end;
    } else if (c == '\'' || c == '"' || c == '`') {
      bool closed = false;
      t.kind = c == '`' ? TokenKind::kBackquoted : TokenKind::kQuoted;
      t.end = QuotedEnd(text, i, backslashEscapes, closed);
      if (!closed) out.balanced = false;
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      t.kind = TokenKind::kComment;
      const size_t close = text.find("*/", i + 2);
      if (close == std::string_view::npos) {
        t.end = text.size();
        out.balanced = false;
      } else {
        t.end = close + 2;
      }
    } else if (c == '#' || StartsDashComment(text, i)) {
      t.kind = TokenKind::kComment;
      t.end = LineEnd(text, i);
    } else if (c == '(') {
      t.kind = TokenKind::kOpen;
      ++depth;
    } else if (c == ')') {
      t.kind = TokenKind::kClose;
      if (depth == 0) out.balanced = false;
      depth = depth > 0 ? depth - 1 : 0;
      t.depth = depth;
    } else if (c == ',') {
      t.kind = TokenKind::kComma;
    } else if (c == ';') {
      t.kind = TokenKind::kSemicolon;
    } else if (c == '.') {
      t.kind = TokenKind::kDot;
    }
    out.tokens.push_back(t);
    i = t.end;
  }
  if (depth != 0) out.balanced = false;
  return out;
}

bool IsExecutableComment(std::string_view comment) { return comment.starts_with("/*!") || comment.starts_with("/*M!"); }

bool IsOpenLineComment(std::string_view comment) {
  return (comment.starts_with('#') || comment.starts_with("--")) && !comment.ends_with('\n');
}

}  // namespace quellar::query::detail

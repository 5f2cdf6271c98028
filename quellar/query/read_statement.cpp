// The read test of a statement, over its tokens.
#include "quellar/query/detail/read_statement.h"

#include <algorithm>
#include <array>

#include "quellar/core/text.h"
#include "quellar/query/detail/sql_tokens.h"

namespace quellar::query::detail {
namespace {

constexpr std::array<std::string_view, 7> kReadingWords = {"SELECT", "WITH", "VALUES",  "TABLE",
                                                           "SHOW",   "DESC", "DESCRIBE"};
// Words that make a reading statement write: INTO a file or variables, and
// the steps of a sequence. NEXT covers NEXT VALUE FOR.
constexpr std::array<std::string_view, 4> kWritingWords = {"INTO", "NEXTVAL", "SETVAL", "NEXT"};

bool IsOneOf(std::string_view word, const auto& words) {
  return std::any_of(words.begin(), words.end(), [&](std::string_view w) { return CaseInsensitiveEquals(w, word); });
}

}  // namespace

bool IsReadStatement(std::string_view statement, bool backslashEscapes) {
  const SqlTokens read = Tokenize(statement, backslashEscapes);
  if (!read.balanced) return false;
  bool opened = false;  // the first word has been seen
  bool ended = false;   // a semicolon has ended the statement
  for (const Token& t : read.tokens) {
    const std::string_view text = TokenText(statement, t);
    if (t.kind == TokenKind::kComment) {
      if (IsExecutableComment(text)) return false;
      continue;
    }
    if (ended) return false;  // a second statement
    if (t.kind == TokenKind::kSemicolon) {
      ended = true;
      continue;
    }
    if (!opened) {
      if (t.kind == TokenKind::kOpen) continue;
      if (t.kind != TokenKind::kWord || !IsOneOf(text, kReadingWords)) return false;
      opened = true;
      continue;
    }
    if (t.kind == TokenKind::kWord && IsOneOf(text, kWritingWords)) return false;
  }
  return opened;
}

}  // namespace quellar::query::detail

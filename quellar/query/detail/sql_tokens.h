// A statement read into tokens the way the server's reader sees its
// structure: quoted texts, backquoted names and comments are whole tokens,
// parentheses carry their depth, and whitespace separates the rest.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace quellar::query::detail {

enum class TokenKind {
  kWord,        ///< letters, digits, "_", "$" and bytes above 127: names, keywords, numbers
  kQuoted,      ///< a text between ' or " quotes (a name under ANSI_QUOTES)
  kBackquoted,  ///< a name between backquotes
  kComment,     ///< /* */, or "-- " or "#" up to and with the line break
  kOpen,        ///< (
  kClose,       ///< )
  kComma,
  kSemicolon,
  kDot,
  kOther,  ///< any other byte: operators, "@", "*"
};

struct Token {
  TokenKind kind;
  size_t begin;  ///< byte offsets into the text
  size_t end;
  int depth;  ///< parentheses open around the token; "(" and its ")" have the depth outside them
};

struct SqlTokens {
  std::vector<Token> tokens;  ///< whitespace makes no token
  /// Every quote and block comment is closed and every parenthesis matched.
  bool balanced = true;
};

/// Blank, tab, line feed, carriage return, vertical tab or form feed: the
/// bytes the server reads as space between tokens.
bool IsSqlSpace(char c);

/// Tokens of `text`. With `backslashEscapes` (the server's default; off
/// under the NO_BACKSLASH_ESCAPES SQL mode) a backslash inside a quoted
/// text takes the next byte with it, so \' does not end it; doubled quotes
/// stay inside the text in either mode. Backquoted names know no escape but
/// a doubled backquote.
SqlTokens Tokenize(std::string_view text, bool backslashEscapes);

/// The token's bytes.
inline std::string_view TokenText(std::string_view text, const Token& t) {
  return text.substr(t.begin, t.end - t.begin);
}

/// A comment whose text the server runs: /*! ... */ and /*M! ... */.
bool IsExecutableComment(std::string_view comment);

/// A "-- " or "#" comment that the text ends in before its line break, so
/// that text placed after it would be read as comment.
bool IsOpenLineComment(std::string_view comment);

}  // namespace quellar::query::detail

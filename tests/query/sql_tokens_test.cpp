// The clause model's statement reader: where quoted texts, backquoted names,
// comments and parentheses begin and end, in both readings of a backslash.
#include "quellar/query/detail/sql_tokens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quellar::test {
namespace {

using query::detail::TokenKind;

// A token as its kind's mark, its bytes and, inside parentheses, its depth.
std::vector<std::string> Shown(std::string_view text, bool backslashEscapes) {
  std::vector<std::string> shown;
  for (const auto& t : query::detail::Tokenize(text, backslashEscapes).tokens) {
    std::string mark;
    // No default branch, so a compiler that warns about unhandled enumerators can point here when
    // a kind is added; until then its mark would be empty.
    switch (t.kind) {
      case TokenKind::kWord:
        mark = "w";
        break;
      case TokenKind::kQuoted:
        mark = "q";
        break;
      case TokenKind::kBackquoted:
        mark = "b";
        break;
      case TokenKind::kComment:
        mark = "c";
        break;
      case TokenKind::kOpen:
        mark = "(";
        break;
      case TokenKind::kClose:
        mark = ")";
        break;
      case TokenKind::kComma:
        mark = ",";
        break;
      case TokenKind::kSemicolon:
        mark = ";";
        break;
      case TokenKind::kDot:
        mark = ".";
        break;
      case TokenKind::kOther:
        mark = "o";
        break;
    }
    // The depth is written only above 0. A parenthesis carries the depth outside it: in "f(a,
    // (b))" the first one has none, the second shows @1 and the b inside it @2.
    shown.push_back(mark + " " + std::string(query::detail::TokenText(text, t)) +
                    (t.depth > 0 ? " @" + std::to_string(t.depth) : ""));
  }
  return shown;
}

// kEither means that both readings must give the same tokens, and the test runs such a case twice.
enum Readings { kEither, kWithEscapes, kWithoutEscapes };

struct TokenCase {
  const char* text;
  Readings readings;
  std::vector<std::string> tokens;
  // False when a quoted text, a backquoted name, a block comment or a parenthesis is left open, or
  // when a parenthesis closes without an opening one. A line comment may end with the text.
  bool balanced;
};

TEST(SqlTokensTest, ReadsTheTokensOfAStatement) {
  // The text 'a\' , 'b' shows why the reading matters. With escapes the second quote belongs to
  // the literal, which runs on to the quote before b; b is then a word and the last quote opens a
  // text that nothing closes. Without escapes the same bytes are two closed texts and a comma.
  // Blanks, tabs and line breaks between tokens give no token of their own.
  const std::vector<TokenCase> cases = {
      {"SELECT a,b FROM t", kEither, {"w SELECT", "w a", ", ,", "w b", "w FROM", "w t"}, true},
      {"SELECT\ta\nFROM\r\nt\v\f", kEither, {"w SELECT", "w a", "w FROM", "w t"}, true},
      {"x_1 $y \xC3\xBCn", kEither, {"w x_1", "w $y", "w \xC3\xBCn"}, true},
      {"t.order", kEither, {"w t", ". .", "w order"}, true},
      {"a*b>=@v", kEither, {"w a", "o *", "w b", "o >", "o =", "o @", "w v"}, true},
      // Quoted texts, with their doubled quotes, whatever the reading.
      {"'it''s FROM' \"say \"\"x\"\"\"", kEither, {"q 'it''s FROM'", "q \"say \"\"x\"\"\""}, true},
      {"'a\"b' \"c'd\"", kEither, {"q 'a\"b'", "q \"c'd\""}, true},
      // A backslash escapes the quote only where the SQL mode says so.
      {"'a\\' , 'b'", kWithEscapes, {"q 'a\\' , '", "w b", "q '"}, false},
      {"'a\\' , 'b'", kWithoutEscapes, {"q 'a\\'", ", ,", "q 'b'"}, true},
      {"'C:\\\\' x", kWithEscapes, {"q 'C:\\\\'", "w x"}, true},
      {"'C:\\\\' x", kWithoutEscapes, {"q 'C:\\\\'", "w x"}, true},
      {"\"a\\\"b\" c", kWithEscapes, {"q \"a\\\"b\"", "w c"}, true},
      {"\"a\\\"b\" c", kWithoutEscapes, {"q \"a\\\"", "w b", "q \" c"}, false},
      {"'ends in \\", kWithEscapes, {"q 'ends in \\"}, false},
      // Backquoted names know only the doubled backquote.
      {"`a``b` `c\\` d", kEither, {"b `a``b`", "b `c\\`", "w d"}, true},
      {"`open", kEither, {"b `open"}, false},
      // Comments: block, dash-dash before a space or control byte, hash.
      {"a /* FROM ' */ b", kEither, {"w a", "c /* FROM ' */", "w b"}, true},
      {"a -- x 'y\nb", kEither, {"w a", "c -- x 'y\n", "w b"}, true},
      {"a --\tx\nb", kEither, {"w a", "c --\tx\n", "w b"}, true},
      {"a # x\nb", kEither, {"w a", "c # x\n", "w b"}, true},
      {"a -- last", kEither, {"w a", "c -- last"}, true},
      {"a--", kEither, {"w a", "c --"}, true},
      {"5--1", kEither, {"w 5", "o -", "o -", "w 1"}, true},
      {"/*! STRAIGHT_JOIN */ /*M!100000 x */", kEither, {"c /*! STRAIGHT_JOIN */", "c /*M!100000 x */"}, true},
      {"a /* open", kEither, {"w a", "c /* open"}, false},
      {"'/*' x '*/'", kEither, {"q '/*'", "w x", "q '*/'"}, true},
      // Parentheses carry the depth of what they hold.
      {"f(a, (b)), c",
       kEither,
       {"w f", "( (", "w a @1", ", , @1", "( ( @1", "w b @2", ") ) @1", ") )", ", ,", "w c"},
       true},
      {"(a", kEither, {"( (", "w a @1"}, false},
      {"a)", kEither, {"w a", ") )"}, false},
      {"')' (", kEither, {"q ')'", "( ("}, false},
      {"a; b", kEither, {"w a", "; ;", "w b"}, true},
      {"", kEither, {}, true},
  };
  for (const auto& c : cases) {
    for (bool escapes : {true, false}) {
      // Leaves out the reading a case is not meant for; its tokens and balance would differ there.
      if ((c.readings == kWithEscapes && !escapes) || (c.readings == kWithoutEscapes && escapes)) continue;
      // The trace names the text and the reading, since one kEither case can fail in one of its
      // two runs.
      SCOPED_TRACE(std::string(c.text) + (escapes ? " (backslash escapes)" : " (no backslash escapes)"));
      EXPECT_EQ(Shown(c.text, escapes), c.tokens);
      // Shown returns the tokens alone, so the balance needs a second call.
      EXPECT_EQ(query::detail::Tokenize(c.text, escapes).balanced, c.balanced);
    }
  }
}

TEST(SqlTokensTest, TellsCommentsThatRunOrLeaveTheirLine) {
  EXPECT_TRUE(query::detail::IsExecutableComment("/*! x */"));
  EXPECT_TRUE(query::detail::IsExecutableComment("/*M!100000 x */"));
  // The exclamation mark has to follow the opening directly; the blank between them makes this a
  // plain comment.
  EXPECT_FALSE(query::detail::IsExecutableComment("/* ! x */"));
  EXPECT_FALSE(query::detail::IsExecutableComment("-- !"));
  // A line comment without its line break is open: text put after it on the same line would become
  // part of the comment. The break in "-- x\n" ends it, and a block comment ends with its own
  // mark.
  EXPECT_TRUE(query::detail::IsOpenLineComment("-- x"));
  EXPECT_TRUE(query::detail::IsOpenLineComment("# x"));
  EXPECT_FALSE(query::detail::IsOpenLineComment("-- x\n"));
  EXPECT_FALSE(query::detail::IsOpenLineComment("/* x */"));
}

}  // namespace
}  // namespace quellar::test

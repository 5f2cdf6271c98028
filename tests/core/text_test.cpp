// Text functions on byte strings: trims, parts, positions, case, padding,
// replacement, splitting, plain equality and the order of texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quellar/core/text.h"

namespace quellar {
namespace {

using namespace std::string_literals;

// The s suffix keeps the NUL bytes in the last row; a plain literal would end at the first one.
// NUL is not a blank to any of the three trims, so it stays.
TEST(Text, Trims) {
  struct Case {
    std::string in;
    std::string allTrim, rTrim, lTrim;
  };
  const Case cases[] = {
      {"  abc  ", "abc", "  abc", "abc  "},
      // The both-ends trim removes leading blanks, tabs, CR and LF, but only
      // blanks at the end: trailing tabs stay.
      {"\t\r\n abc\t", "abc\t", "\t\r\n abc\t", "abc\t"},
      {"abc \t ", "abc \t", "abc \t", "abc \t "},
      {" a b ", "a b", " a b", "a b "},
      {"", "", "", ""},
      {" \t ", "", " \t", ""},
      {" \0a\0 "s, "\0a\0"s, " \0a\0"s, "\0a\0 "s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("[" + c.in + "]");
    EXPECT_EQ(AllTrim(c.in), c.allTrim);
    EXPECT_EQ(RTrim(c.in), c.rTrim);
    EXPECT_EQ(LTrim(c.in), c.lTrim);
  }
}

TEST(Text, EmptyText) {
  struct Case {
    std::string in;
    // Blanks, tabs, CR and LF count as nothing, but a vertical tab or a NUL byte is content.
    bool empty;
  };
  const Case cases[] = {{"", true}, {"   \t", true}, {"\r\n", true}, {"0", false}, {"\0"s, false}, {"\v", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("[" + c.in + "]");
    EXPECT_EQ(IsEmptyText(c.in), c.empty);
  }
}

// Positions count from 1. A negative start counts from the end, so -2 in six letters means
// position 5 and (-2, 2) gives ef. Start 0, or one before the text such as -10, reads from
// position 1. A length past the end is cut, and one of 0 or less gives an empty text.
TEST(Text, SubStrLeftRight) {
  struct Case {
    long start, length;
    std::string want;
  };
  const std::string s = "abcdef";
  const Case cases[] = {
      {1, 3, "abc"}, {3, 2, "cd"}, {4, 100, "def"}, {6, 1, "f"},    {7, 1, ""}, {0, 2, "ab"},
      {-2, 2, "ef"}, {-2, 1, "e"}, {-6, 1, "a"},    {-10, 2, "ab"}, {2, 0, ""}, {2, -1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + "," + std::to_string(c.length));
    EXPECT_EQ(SubStr(s, c.start, c.length), c.want);
  }
  EXPECT_EQ(SubStr(s, 3), "cdef");
  EXPECT_EQ(SubStr(s, -3), "def");
  EXPECT_EQ(SubStr("", 1, 1), "");

  struct Side {
    long n;
    std::string left, right;
  };
  const Side sides[] = {{0, "", ""}, {2, "ab", "ef"}, {6, "abcdef", "abcdef"}, {9, "abcdef", "abcdef"}, {-1, "", ""}};
  for (const Side& c : sides) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(Left(s, c.n), c.left);
    EXPECT_EQ(Right(s, c.n), c.right);
  }
}

TEST(Text, PositionsAndContainment) {
  struct Case {
    std::string needle, hay;
    // Positions of the first and the last match, counted from 1, with 0 for none: b in abcabc
    // gives 2 and 5. An empty needle is not found.
    size_t at, rat;
    bool contains;
  };
  const Case cases[] = {
      {"b", "abcabc", 2, 5, true}, {"abc", "abcabc", 1, 4, true}, {"x", "abcabc", 0, 0, false},
      {"B", "abc", 0, 0, false},   {"abcd", "abc", 0, 0, false},  {"\0"s, "a\0b"s, 2, 2, true},
      {"", "abc", 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("[" + c.needle + "] in [" + c.hay + "]");
    EXPECT_EQ(At(c.needle, c.hay), c.at);
    EXPECT_EQ(RAt(c.needle, c.hay), c.rat);
    EXPECT_EQ(Contains(c.hay, c.needle), c.contains);
  }
}

TEST(Text, CaseTouchesOnlyAsciiLetters) {
  // The four signs after the underscore are the ASCII neighbours of A, Z, a and z, so a letter
  // range one too wide would change them. E9 and C9 differ by 20 hex, as a letter's two cases do,
  // yet must stay.
  const std::string mixed = "aZ09_@[`{\xe9\xc9\0"s;
  EXPECT_EQ(Upper(mixed), "AZ09_@[`{\xe9\xc9\0"s);
  EXPECT_EQ(Lower(mixed), "az09_@[`{\xe9\xc9\0"s);
}

TEST(Text, PaddingAndBlanks) {
  struct Case {
    std::string in;
    size_t n;
    // Text longer than n is cut, and both functions keep its beginning: abcdef at 3 gives abc from
    // PadL too.
    std::string padR, padL;
  };
  const Case cases[] = {
      {"ab", 4, "ab  ", "  ab"}, {"abcdef", 3, "abc", "abc"}, {"", 2, "  ", "  "},
      {"ab", 0, "", ""},         {"ab", 2, "ab", "ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in + " to " + std::to_string(c.n));
    EXPECT_EQ(PadR(c.in, c.n), c.padR);
    EXPECT_EQ(PadL(c.in, c.n), c.padL);
  }
  EXPECT_EQ(Space(3), "   ");
  EXPECT_EQ(Space(0), "");
}

// The search goes on behind each replacement, so aaa with aa to b gives ba, and a comma put in by
// the replacement is not found again. An empty search text changes nothing.
TEST(Text, ReplaceEveryOccurrence) {
  struct Case {
    std::string in, from, to, want;
  };
  const Case cases[] = {
      {"a,b,,c", ",", ", ", "a, b, , c"}, {"aaa", "aa", "b", "ba"}, {"abc", "", "x", "abc"}, {"abc", "abc", "", ""},
      {"x'y", "'", "\\'", "x\\'y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(Replace(c.in, c.from, c.to), c.want);
  }
}

// There is one more part than separators, so a separator at the end yields a last empty part, and
// an empty text yields one empty part.
TEST(Text, SplitAtSeparator) {
  struct Case {
    std::string in, sep;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"a,b", ",", {"a", "b"}}, {"a,,b", ",", {"a", "", "b"}}, {",", ",", {"", ""}},
      {"", ",", {""}},          {"a, b", ", ", {"a", "b"}},    {"a\r\nb\r\n", "\r\n", {"a", "b", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(Split(c.in, c.sep), c.want);
  }
}

TEST(Text, PlainEqualityAndOrder) {
  struct Case {
    std::string left, right;
    // True when left begins with right, so the sides are not interchangeable: DATE equals D, but D
    // does not equal DATE. The order agrees, with 0 for the first and -1 for the second. Bytes
    // compare unsigned, which puts 80 after 7F.
    bool plainEquals;
    int order;
  };
  const Case cases[] = {
      {"DATE", "D", true, 0},     {"D", "DATE", false, -1},      {"D", "", true, 0},       {"", "D", false, -1},
      {"", "", true, 0},          {"abc", "abd", false, -1},     {"abd", "abc", false, 1}, {"a", "B", false, 1},
      {"\x80", "\x7f", false, 1}, {"a\0b"s, "a\0c"s, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("[" + c.left + "] vs [" + c.right + "]");
    EXPECT_EQ(PlainEquals(c.left, c.right), c.plainEquals);
    EXPECT_EQ(TextCompare(c.left, c.right), c.order);
  }
}

// Letters are compared in lower case: an underscore (5F) comes before a (61), while against A (41)
// it would come after.
TEST(Text, CaseInsensitiveOrder) {
  struct Case {
    std::string a, b;
    int order;
    bool equals;
  };
  const Case cases[] = {
      {"abc", "ABC", 0, true},  {"abc", "ABD", -1, false}, {"_", "a", -1, false},
      {"ab", "AB2", -1, false}, {"[", "{", -1, false},     {"Z", "a", 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a + " vs " + c.b);
    EXPECT_EQ(CaseInsensitiveCompare(c.a, c.b), c.order);
    EXPECT_EQ(CaseInsensitiveEquals(c.a, c.b), c.equals);
  }
}

}  // namespace
}  // namespace quellar

// Escaping through the client library, with and without a connection, and
// the escape that CLIPVALUE2SQL's "B" rendering reaches.
#include <gtest/gtest.h>

#include <string>

#include "quellar/client/sql_literal.h"
#include "tests/client/client_fixture.h"

namespace quellar::test {
namespace {

using Escape = ClientTest;
using namespace std::string_literals;

// Both escapes run over these same cases, so the one without a connection has to agree with the
// one that has it.
struct Case {
  Value text;
  std::string escaped;
};

// The s suffix keeps the zero byte in the text; as a plain char pointer it would end at the a. In
// the control case the hex escape stops at Z, which is no hex digit, so byte 0x1A gives \Z and the
// letter Z follows. Nil and a number give an empty text.
const Case kCases[] = {
    {Value(""), ""},
    {Value("plain"), "plain"},
    {Value("O'Brien"), "O\\'Brien"},
    {Value("say \"hi\""), "say \\\"hi\\\""},
    {Value("line\nfeed"), "line\\nfeed"},
    {Value("cr\rhere"), "cr\\rhere"},
    {Value("back\\slash"), "back\\\\slash"},
    {Value("a\0b"s), "a\\0b"},
    {Value("ctrl\x1aZ"), "ctrl\\ZZ"},
    {Value("tab\tstays"), "tab\tstays"},
    {Value(), ""},
    {Value(42), ""},
};

TEST(Val2Escape, EscapesWithoutAConnection) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text.str());
    const Value escaped = VAL2ESCAPE(c.text);
    EXPECT_TRUE(escaped.isText());
    EXPECT_EQ(escaped.text(), c.escaped);
  }
}

TEST(Val2Escape, IsTheEscapeOfBinaryLiterals) {
  EXPECT_EQ(CLIPVALUE2SQL(Value("it's"), Value("B")), "'it\\'s'");
  EXPECT_EQ(CLIPVALUE2SQL(Value("a\0b"s), Value("B")), "'a\\0b'");
}

TEST_F(Escape, EscapesInTheConnectionsCharacterSet) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text.str());
    EXPECT_EQ(MYSQLESCAPE(c.text, h_).text(), c.escaped);
  }
}

// Every byte value survives the way into a literal and back.
TEST_F(Escape, EveryByteRoundTrips) {
  std::string bytes;
  // The counter is an int because a char could not reach 256 and the loop would not end.
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  ASSERT_TRUE(Exec("CREATE TABLE bin (b VARBINARY(300))"));
  // Row 0 goes through the connection's escape and row 1 through the other; 300 leaves room for
  // the 256 bytes.
  ASSERT_TRUE(Exec("INSERT INTO bin VALUES ('" + MYSQLESCAPE(Value(bytes), h_).text() + "'), ('" +
                   VAL2ESCAPE(Value(bytes)).text() + "')"));
  const Value res = Store("SELECT b FROM bin");
  for (int row = 0; row < 2; ++row) {
    const RawRow raw = RawFetchRow(res);
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw[0].bytes(), bytes) << "row " << row;
  }
}

}  // namespace
}  // namespace quellar::test

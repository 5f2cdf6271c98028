// Hostile texts written by Insert and Update into text and binary columns come
// back byte for byte, and touch no other row, with the server taking
// backslashes as escapes (its default) and with NO_BACKSLASH_ESCAPES.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/writes/writes_fixture.h"

namespace quellar::test {
namespace {

struct Mode {
  const char* name;
  const char* sqlMode;  // appended to the session's sql_mode; "" keeps it
  /// How Update writes the probe x\' OR 1=1 -- into the column txt.
  const char* probeStatement;
};

const Mode kModes[] = {
    {"BackslashEscapes", "", R"(UPDATE t SET txt = 'x\\\' OR 1=1 --' WHERE id = 2)"},
    {"NoBackslashEscapes", "NO_BACKSLASH_ESCAPES", R"(UPDATE t SET txt = 'x\'' OR 1=1 --' WHERE id = 2)"},
};

struct Hostile {
  const char* what;
  std::string value;
  std::string stored;       // the text is trimmed at both ends, as every written text is
  bool binaryOnly = false;  // bytes that are no UTF-8 text go into the binary column only
};

const std::string kProbe = R"(x\' OR 1=1 -- )";

const Hostile kHostile[] = {
    {"single quote", "O'Brien", "O'Brien"},
    {"double quotes", "say \"hi\"", "say \"hi\""},
    {"two single quotes", "''", "''"},
    {"backslash inside", R"(a\b)", R"(a\b)"},
    {"backslash at the end", R"(ends\)", R"(ends\)"},
    {"backslash before a quote", R"(x\'y)", R"(x\'y)"},
    {"the probe", kProbe, R"(x\' OR 1=1 --)"},
    {"a statement after the literal", "'); DELETE FROM t; --", "'); DELETE FROM t; --"},
    {"NUL byte", std::string("nul\0byte", 8), std::string("nul\0byte", 8)},
    {"line ends", "one\ntwo\r\nthree\r", "one\ntwo\r\nthree\r"},
    {"Control-Z", "ctrl\x1aZ", "ctrl\x1aZ"},
    {"everything at once", std::string("a'\"\\\0\n\r\x1a\\'z", 12), std::string("a'\"\\\0\n\r\x1a\\'z", 12)},
    {"multibyte text", "Ñandú's \\ñ", "Ñandú's \\ñ"},
    {"bytes of no character set", std::string("\xff\x00'\\\x80\xbf'", 7), std::string("\xff\x00'\\\x80\xbf'", 7), true},
};

std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string hex;
  for (unsigned char c : bytes) {
    hex += digits[c >> 4];
    hex += digits[c & 15];
  }
  return hex;
}

class EscapingTest : public WritesFixture, public ::testing::WithParamInterface<Mode> {
 protected:
  void SetUp() override {
    WritesFixture::SetUp();
    ASSERT_TRUE(srv_->SqlQuery("CREATE TABLE t (id int PRIMARY KEY, txt text, bin blob)"));
    ASSERT_TRUE(srv_->SqlQuery("INSERT INTO t VALUES (1, 'one', 'one'), (2, 'two', 'two'), (3, 'three', 'three')"));
    if (*GetParam().sqlMode) {
      ASSERT_TRUE(
          srv_->SqlQuery(std::string("SET SESSION sql_mode = CONCAT(@@sql_mode, ',") + GetParam().sqlMode + "')"));
    }
    sent_.clear();
    errors_.clear();
  }

  /// "HEX(txt)|HEX(bin)" of a row, NULL shown as "NULL".
  std::string Row(int id) {
    return Cell("SELECT CONCAT(IFNULL(HEX(txt), 'NULL'), '|', IFNULL(HEX(bin), 'NULL')) FROM t WHERE id = " +
                std::to_string(id));
  }
  /// Rows 1 and 3, which no case writes, and how many rows there are.
  std::string Untouched() { return Row(1) + "," + Row(3) + "," + Cell("SELECT COUNT(*) FROM t"); }
  /// Untouched() while rows 1 and 3 are as made.
  static std::string AsMade(int rows) {
    return Hex("one") + "|" + Hex("one") + "," + Hex("three") + "|" + Hex("three") + "," + std::to_string(rows);
  }
};

TEST_P(EscapingTest, HostileTextsComeBackUnchangedAndTouchNoOtherRow) {
  int rows = 3;
  int id = 100;
  for (const Hostile& c : kHostile) {
    SCOPED_TRACE(c.what);
    errors_.clear();
    const Value text = c.binaryOnly ? Value("-") : Value(c.value);
    const std::string expected = (c.binaryOnly ? Hex("-") : Hex(c.stored)) + "|" + Hex(c.stored);

    EXPECT_TRUE(srv_->Insert(Value("t"), List({"id", "txt", "bin"}), List({++id, text, Value(c.value)})));
    ++rows;
    EXPECT_EQ(Row(id), expected);

    EXPECT_TRUE(srv_->Update(Value("t"), List({"txt", "bin"}), List({text, Value(c.value)}), Value("id = 2")));
    EXPECT_EQ(Row(2), expected);
    EXPECT_EQ(Untouched(), AsMade(rows));
    EXPECT_TRUE(errors_.records().empty());
  }
}

TEST_P(EscapingTest, TheProbeIsQuotedForTheConnectionsMode) {
  ASSERT_TRUE(srv_->Update(Value("t"), List({"txt"}), List({Value(kProbe)}), Value("id = 2")));
  EXPECT_EQ(sent_, std::vector<std::string>{GetParam().probeStatement});
  EXPECT_EQ(Cell("SELECT GROUP_CONCAT(txt ORDER BY id SEPARATOR '|') FROM t"), "one|x\\' OR 1=1 --|three");
}

TEST_P(EscapingTest, RelativeAppendOfAHostileText) {
  ASSERT_TRUE(srv_->Update(Value("t"), List({"txt"}), List({List({Value(kProbe)})}), Value("id = 2")));
  EXPECT_EQ(Row(2), Hex("two" + std::string(R"(x\' OR 1=1 --)")) + "|" + Hex("two"));
  EXPECT_EQ(Untouched(), AsMade(3));
  EXPECT_TRUE(errors_.records().empty());
}

INSTANTIATE_TEST_SUITE_P(SqlModes, EscapingTest, ::testing::ValuesIn(kModes),
                         [](const ::testing::TestParamInfo<Mode>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quellar::test

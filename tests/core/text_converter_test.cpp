// The converter between encodings: what it writes and what it says it lost,
// on every road through it (UTF-8 by hand, single-byte tables, the C
// library's converter on either side), and every offered code page against
// Python's codecs, an independent table of the same pages.
#include "quellar/core/text_converter.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "quellar/core/character_sets.h"
#include "tests/support/run_command.h"

namespace quellar::test {
namespace {

const Encoding& Page(int number) {
  const CodePage* page = FindCodePage(number);
  EXPECT_NE(page, nullptr) << number;
  return page->encoding;
}

const Encoding& Set(std::string_view name) {
  const CharacterSet* set = FindCharacterSet(name);
  EXPECT_NE(set, nullptr) << name;
  return set->encoding;
}

struct Converted {
  std::string text;
  ConversionLoss loss;
};

// Each call gets a new converter, so no loss carries over from one case to the next. EXPECT
// records a failed Make without stopping the test, which is why the conversion sits behind a null
// check.
Converted Convert(const Encoding& from, const Encoding& to, std::string_view text) {
  std::unique_ptr<TextConverter> converter = TextConverter::Make(from, to);
  EXPECT_NE(converter, nullptr);
  Converted result;
  if (converter) result.loss = converter->Convert(text, result.text);
  return result;
}

TEST(TextConverter, WritesTheTargetAndCountsWhatItLoses) {
  struct Case {
    const char* name;
    const Encoding& from;
    const Encoding& to;
    std::string text;
    std::string expected;
    size_t lost;
    // The first loss only, even when more follow. Its flag tells two reasons apart: true for a
    // source byte that means nothing there, false for a code point the target has no place for.
    LostCharacter first;
  };
  const Case cases[] = {
      {"UTF-8 into 437", Utf8Encoding(), Page(437), "café ÄÖÜ ½", "caf\x82 \x8e\x99\x9a \xab", 0, {}},
      {"letters 1251 lacks", Utf8Encoding(), Page(1251), "café ÄÖÜ?", "caf? ????", 4, {0xE9, false}},
      {"cyrillic into 1251", Utf8Encoding(), Page(1251), "Привет мир", "\xcf\xf0\xe8\xe2\xe5\xf2 \xec\xe8\xf0", 0, {}},
      {"outside the BMP", Utf8Encoding(), Page(1252), "a\xf0\x9f\x98\x80z", "a?z", 1, {0x1F600, false}},
      {"malformed UTF-8", Utf8Encoding(), Page(1252), "a\xc3(\x80\xed\xa0\x80", "a?(????", 5, {0xC3, true}},
      {"undefined into UTF-8", Set("ascii"), Utf8Encoding(), "a\x80", "a\xef\xbf\xbd", 1, {0x80, true}},
      {"server latin1's C1 bytes",
       Set("latin1"),
       Utf8Encoding(),
       "\x81\x80\x9d",
       "\xc2\x81\xe2\x82\xac\xc2\x9d",
       0,
       {}},
      {"latin1 into 1252", Set("latin1"), Page(1252), "\xe9\x81", "\xe9?", 1, {0x81, false}},
      {"1252's undefined byte", Page(1252), Utf8Encoding(), "x\x81y", "x\xef\xbf\xbdy", 1, {0x81, true}},
      {"into a double-byte page", Utf8Encoding(), Page(932), "ソ表é", "\x83\x5c\x95\x5c?", 1, {0xE9, false}},
      {"from a double-byte set", Set("sjis"), Utf8Encoding(), "\x83\x5c\x80z", "ソ\xef\xbf\xbdz", 1, {0x80, true}},
      {"single-byte into double-byte", Page(1252), Page(936), "\xe9\x81\xb7", "\xa8\xa6?\xa1\xa4", 1, {0x81, true}},
      {"double-byte into single-byte", Set("gbk"), Page(1251), "\xa7\xa1\xa8\xa6", "\xc0?", 1, {0xE9, false}},
      {"Mac Roman as Apple has it", Utf8Encoding(), Page(10000), "∆\xef\xa3\xbf", "\xc6\xf0", 0, {}},
      {"empty", Utf8Encoding(), Page(437), "", "", 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Converted got = Convert(c.from, c.to, c.text);
    EXPECT_EQ(got.text, c.expected);
    EXPECT_EQ(got.loss.count, c.lost);
    // A conversion without loss must report no first character at all, so the row's {} is replaced
    // by nullopt instead of being compared as a real one.
    EXPECT_EQ(got.loss.first, c.lost > 0 ? std::optional<LostCharacter>(c.first) : std::nullopt);
  }
}

TEST(TextConverter, PassesTextsOfOneEncodingAsTheyAre) {
  struct Case {
    const Encoding& from;
    const Encoding& to;
    // Whether both sides count as one encoding. A shared number does not settle it: cp866 and page
    // 866 are converted, and latin1 and 1252 part at byte 81, which is U+0081 in the first and
    // undefined in the second.
    bool passes;
  };
  const Case cases[] = {
      {Set("cp932"), Page(932), true},      {Set("sjis"), Page(932), true},     {Set("utf8mb4"), Set("utf8"), true},
      {Set("macroman"), Page(10000), true}, {Set("latin1"), Page(1252), false}, {Set("cp866"), Page(866), false},
      {Set("utf8mb4"), Page(1252), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from.converterName) + " to " + std::string(c.to.converterName));
    std::unique_ptr<TextConverter> converter = TextConverter::Make(c.from, c.to);
    ASSERT_NE(converter, nullptr);
    EXPECT_EQ(converter->passesThrough(), c.passes);
  }
  // Passed through, even bytes neither defines stay.
  EXPECT_EQ(Convert(Set("cp932"), Page(932), "\x80\xff").text, "\x80\xff");
}

// A code point is written with at least four hex digits, so 07 becomes U+0007 while 1F600 keeps
// its five. The character follows in parentheses, but not for the control characters 07 and 85. An
// undefined byte has no code point and is named by its value.
TEST(TextConverter, NamesWhatItLost) {
  EXPECT_EQ(DescribeLostCharacter({0xE9, false}), "U+00E9 (é)");
  EXPECT_EQ(DescribeLostCharacter({0x1F600, false}), "U+1F600 (\xf0\x9f\x98\x80)");
  EXPECT_EQ(DescribeLostCharacter({0x07, false}), "U+0007");
  EXPECT_EQ(DescribeLostCharacter({0x85, false}), "U+0085");
  EXPECT_EQ(DescribeLostCharacter({0x81, true}), "byte 0x81");
}

TEST(CharacterSets, FindPagesByNumberAndByEveryByteThatNamesThem) {
  for (const CodePage& page : CodePages()) {
    // Comparing addresses also proves numbers and driver bytes unique: of two entries sharing one,
    // the lookup could return only one, and the other would fail here.
    EXPECT_EQ(FindCodePage(page.number), &page);
    EXPECT_EQ(CodePageOfDriver(page.driver), &page) << page.number;
  }
  EXPECT_EQ(CodePageOfDriver(0x09)->number, 437);
  EXPECT_EQ(CodePageOfDriver(0x13)->number, 932);
  EXPECT_EQ(CodePageOfDriver(0x86)->number, 737);
  EXPECT_EQ(CodePageOfDriver(0x57)->number, 1252);
  EXPECT_EQ(CodePageOfDriver(0), nullptr);
  EXPECT_EQ(CodePageOfDriver(0xFF), nullptr);
  EXPECT_EQ(FindCodePage(65001), nullptr);
  EXPECT_EQ(FindCharacterSet("UTF8"), FindCharacterSet("utf8mb3"));
  EXPECT_EQ(FindCharacterSet("binary"), nullptr);
  for (const CharacterSet& set : CharacterSets()) {
    EXPECT_TRUE(set.codePage == 0 || FindCodePage(set.codePage) != nullptr) << set.name;
  }
}

// Python's name of each page's codec.
std::string PythonCodec(int number) {
  const std::map<int, std::string> special = {
      {10000, "mac_roman"}, {10006, "mac_greek"}, {10007, "mac_cyrillic"}, {10029, "mac_latin2"}, {936, "gbk"}};
  // Only names that do not follow the pattern are listed: 437 falls through to cp437, while 10000
  // is found as mac_roman.
  const auto found = special.find(number);
  return found != special.end() ? found->second : "cp" + std::to_string(number);
}

// Every character of every single-byte page, as Python's codec has it, goes
// to its byte and back; every character the page lacks is lost, once.
TEST(TextConverter, SingleBytePagesAgreeWithPythonsCodecs) {
  for (const CodePage& page : CodePages()) {
    if (page.encoding.maxBytes != 1) continue;
    SCOPED_TRACE(page.number);
    // One line per byte: its hex and its character in hex UTF-8, or "-".
    const std::string table = PythonOutput(
        "import sys\n"
        "for b in range(256):\n"
        "  try: print('%02x %s' % (b, bytes([b]).decode(sys.argv[1]).encode().hex()))\n"
        "  except UnicodeDecodeError: print('%02x -' % b)\n",
        {PythonCodec(page.number)});
    std::istringstream lines(table);
    std::string byteHex;
    std::string charHex;
    std::string all;       // every character the page holds, in UTF-8
    std::string allBytes;  // their bytes
    // Each output line is read as two words. The dash for an undefined byte keeps the pairs in
    // step; without it the next line's byte would be taken for a character.
    while (lines >> byteHex >> charHex) {
      if (charHex == "-") continue;
      std::string utf8;
      for (size_t i = 0; i + 1 < charHex.size(); i += 2) {
        utf8 += static_cast<char>(std::stoi(charHex.substr(i, 2), nullptr, 16));
      }
      all += utf8;
      allBytes += static_cast<char>(std::stoi(byteHex, nullptr, 16));
    }
    // An empty or ASCII-only table would pass the comparisons below while proving little. More
    // than 128 bytes means the page has characters beyond ASCII.
    ASSERT_GT(allBytes.size(), 128u);
    const Converted down = Convert(Utf8Encoding(), page.encoding, all);
    EXPECT_EQ(down.text, allBytes);
    EXPECT_EQ(down.loss.count, 0u);
    const Converted up = Convert(page.encoding, Utf8Encoding(), allBytes);
    EXPECT_EQ(up.text, all);
    EXPECT_EQ(up.loss.count, 0u);
  }
}

// Every two-byte character of every double-byte page goes to UTF-8 and back
// without a loss. (A page may give one character two byte pairs, which come
// back as the one the page prefers, so the characters are compared.)
TEST(TextConverter, DoubleBytePagesGoAndComeBack) {
  for (const CodePage& page : CodePages()) {
    if (page.encoding.maxBytes != 2) continue;
    SCOPED_TRACE(page.number);
    std::unique_ptr<TextConverter> up = TextConverter::Make(page.encoding, Utf8Encoding());
    std::unique_ptr<TextConverter> down = TextConverter::Make(Utf8Encoding(), page.encoding);
    ASSERT_TRUE(up && down);
    size_t characters = 0;
    std::string bytes;
    std::string utf8;
    // The ranges give 126 leads times 191 trails, 24066 pairs, all of them tried; the loss count
    // decides which ones the page has.
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
      for (int trail = 0x40; trail <= 0xFE; ++trail) {
        const std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
        std::string one;
        if (up->Convert(pair, one).count != 0) continue;
        bytes += pair;
        utf8 += one;
        ++characters;
      }
    }
    // If every pair were lost, both texts would stay empty and the checks below would pass on
    // nothing; the floor prevents that.
    EXPECT_GT(characters, 7000u);
    std::string back;
    EXPECT_EQ(down->Convert(utf8, back).count, 0u);
    // Going up a second time settles pairs that share a character: back may hold other bytes than
    // those first tried, but they must read as the same text.
    std::string again;
    EXPECT_EQ(up->Convert(back, again).count, 0u);
    EXPECT_EQ(again, utf8);
  }
}

}  // namespace
}  // namespace quellar::test

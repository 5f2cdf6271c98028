#include "quellar/core/character_sets.h"

#include <array>

#include "quellar/core/text.h"

namespace quellar {
namespace {

constexpr Encoding Single(std::string_view converterName) { return {converterName, 1, {}}; }
constexpr Encoding Own(std::string_view converterName, std::span<const ByteRun> runs) {
  return {converterName, 1, runs};
}
constexpr Encoding Double(std::string_view converterName) { return {converterName, 2, {}}; }

constexpr Encoding kUtf8{"UTF-8", 4, {}};

// The server's latin1 is Windows 1252 with the five bytes 1252 leaves
// undefined taken as the C1 controls of the same number; its tis620 takes
// 0x80 to 0x9F as those controls too. Its cp866, koi8u, greek and hebrew
// give a few bytes other characters than the C library does, and its
// macroman is Apple's (below).
constexpr std::array<ByteRun, 4> kLatin1Own = {{{0x81, 1, 0x81}, {0x8D, 1, 0x8D}, {0x8F, 2, 0x8F}, {0x9D, 1, 0x9D}}};
constexpr std::array<ByteRun, 1> kTis620Own = {{{0x80, 32, 0x80}}};
constexpr std::array<ByteRun, 2> kCp866Own = {{{0xFC, 1, 0x207F}, {0xFD, 1, 0xB2}}};
// Apple's own tables, which readers follow, give two bytes of Mac Roman
// and one of Mac Cyrillic other characters than the C library does.
constexpr std::array<ByteRun, 2> kMacRomanOwn = {{{0xC6, 1, 0x2206}, {0xF0, 1, 0xF8FF}}};
constexpr std::array<ByteRun, 1> kMacCyrillicOwn = {{{0xFF, 1, 0x20AC}}};
// Mac Greek, which the C library has no converter for: ASCII below 0x80 and
// Apple's table above.
constexpr std::array<ByteRun, 106> kMacGreekOwn = {
    {{0x80, 1, 0x00C4}, {0x81, 1, 0x00B9}, {0x82, 1, 0x00B2}, {0x83, 1, 0x00C9}, {0x84, 1, 0x00B3}, {0x85, 1, 0x00D6},
     {0x86, 1, 0x00DC}, {0x87, 1, 0x0385}, {0x88, 1, 0x00E0}, {0x89, 1, 0x00E2}, {0x8A, 1, 0x00E4}, {0x8B, 1, 0x0384},
     {0x8C, 1, 0x00A8}, {0x8D, 1, 0x00E7}, {0x8E, 1, 0x00E9}, {0x8F, 1, 0x00E8}, {0x90, 2, 0x00EA}, {0x92, 1, 0x00A3},
     {0x93, 1, 0x2122}, {0x94, 2, 0x00EE}, {0x96, 1, 0x2022}, {0x97, 1, 0x00BD}, {0x98, 1, 0x2030}, {0x99, 1, 0x00F4},
     {0x9A, 1, 0x00F6}, {0x9B, 1, 0x00A6}, {0x9C, 1, 0x20AC}, {0x9D, 1, 0x00F9}, {0x9E, 2, 0x00FB}, {0xA0, 1, 0x2020},
     {0xA1, 2, 0x0393}, {0xA3, 1, 0x0398}, {0xA4, 1, 0x039B}, {0xA5, 1, 0x039E}, {0xA6, 1, 0x03A0}, {0xA7, 1, 0x00DF},
     {0xA8, 1, 0x00AE}, {0xA9, 1, 0x00A9}, {0xAA, 1, 0x03A3}, {0xAB, 1, 0x03AA}, {0xAC, 1, 0x00A7}, {0xAD, 1, 0x2260},
     {0xAE, 1, 0x00B0}, {0xAF, 1, 0x00B7}, {0xB0, 1, 0x0391}, {0xB1, 1, 0x00B1}, {0xB2, 2, 0x2264}, {0xB4, 1, 0x00A5},
     {0xB5, 1, 0x0392}, {0xB6, 3, 0x0395}, {0xB9, 2, 0x0399}, {0xBB, 1, 0x039C}, {0xBC, 1, 0x03A6}, {0xBD, 1, 0x03AB},
     {0xBE, 2, 0x03A8}, {0xC0, 1, 0x03AC}, {0xC1, 1, 0x039D}, {0xC2, 1, 0x00AC}, {0xC3, 1, 0x039F}, {0xC4, 1, 0x03A1},
     {0xC5, 1, 0x2248}, {0xC6, 1, 0x03A4}, {0xC7, 1, 0x00AB}, {0xC8, 1, 0x00BB}, {0xC9, 1, 0x2026}, {0xCA, 1, 0x00A0},
     {0xCB, 1, 0x03A5}, {0xCC, 1, 0x03A7}, {0xCD, 1, 0x0386}, {0xCE, 1, 0x0388}, {0xCF, 1, 0x0153}, {0xD0, 1, 0x2013},
     {0xD1, 1, 0x2015}, {0xD2, 2, 0x201C}, {0xD4, 2, 0x2018}, {0xD6, 1, 0x00F7}, {0xD7, 2, 0x0389}, {0xD9, 1, 0x038C},
     {0xDA, 1, 0x038E}, {0xDB, 3, 0x03AD}, {0xDE, 1, 0x03CC}, {0xDF, 1, 0x038F}, {0xE0, 1, 0x03CD}, {0xE1, 2, 0x03B1},
     {0xE3, 1, 0x03C8}, {0xE4, 2, 0x03B4}, {0xE6, 1, 0x03C6}, {0xE7, 1, 0x03B3}, {0xE8, 1, 0x03B7}, {0xE9, 1, 0x03B9},
     {0xEA, 1, 0x03BE}, {0xEB, 4, 0x03BA}, {0xEF, 2, 0x03BF}, {0xF1, 1, 0x03CE}, {0xF2, 1, 0x03C1}, {0xF3, 2, 0x03C3},
     {0xF5, 1, 0x03B8}, {0xF6, 1, 0x03C9}, {0xF7, 1, 0x03C2}, {0xF8, 1, 0x03C7}, {0xF9, 1, 0x03C5}, {0xFA, 1, 0x03B6},
     {0xFB, 2, 0x03CA}, {0xFD, 1, 0x0390}, {0xFE, 1, 0x03B0}, {0xFF, 1, 0x00AD}}};
constexpr std::array<ByteRun, 1> kKoi8uOwn = {{{0x95, 1, 0x2022}}};
constexpr std::array<ByteRun, 2> kGreekOwn = {{{0xA1, 1, 0x2BD}, {0xA2, 1, 0x2BC}}};
constexpr std::array<ByteRun, 1> kHebrewOwn = {{{0xAF, 1, 0x203E}}};

// The pages with a language-driver byte that the C library can convert.
// Where dBase and its successors gave a page several bytes, the one written
// is that of the later tables (0x64 and up) when they have one.
constexpr std::array<CodePage, 27> kCodePages = {{
    {437, 0x01, "US MS-DOS", Single("CP437")},
    {737, 0x6A, "Greek MS-DOS (437G)", Single("CP737")},
    {850, 0x02, "International MS-DOS", Single("CP850")},
    {852, 0x64, "Eastern European MS-DOS", Single("CP852")},
    {857, 0x6B, "Turkish MS-DOS", Single("CP857")},
    {860, 0x24, "Portuguese MS-DOS", Single("CP860")},
    {861, 0x67, "Icelandic MS-DOS", Single("CP861")},
    {863, 0x1C, "French Canadian MS-DOS", Single("CP863")},
    {865, 0x66, "Nordic MS-DOS", Single("CP865")},
    {866, 0x65, "Russian MS-DOS", Single("CP866")},
    {874, 0x7C, "Thai Windows", Single("CP874")},
    {932, 0x7B, "Japanese Windows", Double("CP932")},
    {936, 0x7A, "Chinese Simplified Windows", Double("CP936")},
    {949, 0x79, "Korean Windows", Double("CP949")},
    {950, 0x78, "Chinese Traditional Windows", Double("CP950")},
    {1250, 0xC8, "Eastern European Windows", Single("CP1250")},
    {1251, 0xC9, "Russian Windows", Single("CP1251")},
    {1252, 0x03, "Windows ANSI", Single("CP1252")},
    {1253, 0xCB, "Greek Windows", Single("CP1253")},
    {1254, 0xCA, "Turkish Windows", Single("CP1254")},
    {1255, 0x7D, "Hebrew Windows", Single("CP1255")},
    {1256, 0x7E, "Arabic Windows", Single("CP1256")},
    {1257, 0xCC, "Baltic Windows", Single("CP1257")},
    {10000, 0x04, "Standard Macintosh", Own("MACINTOSH", kMacRomanOwn)},
    {10006, 0x98, "Greek Macintosh", Own("US-ASCII", kMacGreekOwn)},
    {10007, 0x96, "Russian Macintosh", Own("MAC-CYRILLIC", kMacCyrillicOwn)},
    {10029, 0x97, "Macintosh EE", Single("MAC-CENTRALEUROPE")},
}};

struct DriverAlias {
  uint8_t driver;
  int codePage;
};

// The other bytes that name an offered page: dBase IV's per-language bytes,
// the later tables' second bytes for one page, and 0x57, the "ANSI" byte
// that GDAL and ESRI write for Windows ANSI texts.
constexpr std::array<DriverAlias, 34> kDriverAliases = {{
    {0x08, 865}, {0x09, 437}, {0x0A, 850}, {0x0B, 437},  {0x0D, 437}, {0x0E, 850}, {0x0F, 437},
    {0x10, 850}, {0x11, 437}, {0x12, 850}, {0x13, 932},  {0x14, 850}, {0x15, 437}, {0x16, 850},
    {0x17, 865}, {0x18, 437}, {0x19, 437}, {0x1A, 850},  {0x1B, 437}, {0x1D, 850}, {0x1F, 852},
    {0x22, 852}, {0x23, 852}, {0x25, 850}, {0x26, 866},  {0x37, 850}, {0x40, 852}, {0x4D, 936},
    {0x4E, 949}, {0x4F, 950}, {0x50, 874}, {0x57, 1252}, {0x6C, 863}, {0x86, 737},
}};

// The server's sjis is taken as Windows 932, which agrees with it on every
// character but seven symbols (the server's sjis gives 0x8191, 0x8192 and
// 0x81CA the Latin-1 cent, pound and not signs, 932 their full-width forms).
constexpr std::array<CharacterSet, 28> kCharacterSets = {{
    {"utf8mb4", 0, kUtf8},
    {"utf8mb3", 0, {"UTF-8", 3, {}}},
    {"latin1", 1252, Own("CP1252", kLatin1Own)},
    {"cp1250", 1250, Single("CP1250")},
    {"cp1251", 1251, Single("CP1251")},
    {"cp1256", 1256, Single("CP1256")},
    {"cp1257", 1257, Single("CP1257")},
    {"cp850", 850, Single("CP850")},
    {"cp852", 852, Single("CP852")},
    {"cp866", 866, Own("CP866", kCp866Own)},
    {"macroman", 10000, Own("MACINTOSH", kMacRomanOwn)},
    {"macce", 10029, Single("MAC-CENTRALEUROPE")},
    {"tis620", 874, Own("TIS-620", kTis620Own)},
    {"latin2", 0, Single("ISO-8859-2")},
    {"latin5", 0, Single("ISO-8859-9")},
    {"latin7", 0, Single("ISO-8859-13")},
    {"greek", 0, Own("ISO-8859-7", kGreekOwn)},
    {"hebrew", 0, Own("ISO-8859-8", kHebrewOwn)},
    {"koi8r", 0, Single("KOI8-R")},
    {"koi8u", 0, Own("KOI8-U", kKoi8uOwn)},
    {"ascii", 0, Single("US-ASCII")},
    {"sjis", 932, Double("CP932")},
    {"cp932", 932, Double("CP932")},
    {"gbk", 936, Double("GBK")},
    {"gb2312", 0, Double("GB2312")},
    {"big5", 950, Double("BIG5")},
    {"euckr", 949, Double("CP949")},
    {"ujis", 0, {"EUC-JP", 3, {}}},
}};

}  // namespace

bool Encoding::sameAs(const Encoding& other) const {
  if (converterName != other.converterName || ownBytes.size() != other.ownBytes.size()) return false;
  for (size_t i = 0; i < ownBytes.size(); ++i) {
    const ByteRun& a = ownBytes[i];
    const ByteRun& b = other.ownBytes[i];
    if (a.first != b.first || a.count != b.count || a.codePoint != b.codePoint) return false;
  }
  return true;
}

const Encoding& Utf8Encoding() { return kUtf8; }

std::span<const CodePage> CodePages() { return kCodePages; }

const CodePage* FindCodePage(int number) {
  for (const CodePage& page : kCodePages) {
    if (page.number == number) return &page;
  }
  return nullptr;
}

const CodePage* CodePageOfDriver(uint8_t driver) {
  if (driver == 0) return nullptr;
  for (const CodePage& page : kCodePages) {
    if (page.driver == driver) return &page;
  }
  for (const DriverAlias& alias : kDriverAliases) {
    if (alias.driver == driver) return FindCodePage(alias.codePage);
  }
  return nullptr;
}

const CharacterSet* FindCharacterSet(std::string_view name) {
  if (CaseInsensitiveEquals(name, "utf8")) name = "utf8mb3";
  for (const CharacterSet& set : kCharacterSets) {
    if (CaseInsensitiveEquals(set.name, name)) return &set;
  }
  return nullptr;
}

std::span<const CharacterSet> CharacterSets() { return kCharacterSets; }

}  // namespace quellar

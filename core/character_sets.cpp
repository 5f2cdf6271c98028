#include "core/character_sets.h"

#include <array>

#include "core/text.h"

namespace quellar {
inline namespace core {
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
constexpr std::array<ByteRun, 1> kKoi8uOwn = {{{0x95, 1, 0x2022}}};
constexpr std::array<ByteRun, 2> kGreekOwn = {{{0xA1, 1, 0x2BD}, {0xA2, 1, 0x2BC}}};
constexpr std::array<ByteRun, 1> kHebrewOwn = {{{0xAF, 1, 0x203E}}};

// The pages with a language-driver byte that the C library can convert.
// Where dBase and its successors gave a page several bytes, the one written
// is that of the later tables (0x64 and up) when they have one.
constexpr std::array<CodePage, 26> kCodePages = {{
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
    {10007, 0x96, "Russian Macintosh", Own("MAC-CYRILLIC", kMacCyrillicOwn)},
    {10029, 0x97, "Macintosh EE", Single("MAC-CENTRALEUROPE")},
}};

struct DriverAlias {
  uint8_t driver;
  int codePage;
};

// The other bytes that name an offered page: dBase IV's per-language bytes
// and the later tables' second bytes for one page.
constexpr std::array<DriverAlias, 33> kDriverAliases = {{
    {0x08, 865}, {0x09, 437}, {0x0A, 850}, {0x0B, 437}, {0x0D, 437}, {0x0E, 850}, {0x0F, 437}, {0x10, 850}, {0x11, 437},
    {0x12, 850}, {0x13, 932}, {0x14, 850}, {0x15, 437}, {0x16, 850}, {0x17, 865}, {0x18, 437}, {0x19, 437}, {0x1A, 850},
    {0x1B, 437}, {0x1D, 850}, {0x1F, 852}, {0x22, 852}, {0x23, 852}, {0x25, 850}, {0x26, 866}, {0x37, 850}, {0x40, 852},
    {0x4D, 936}, {0x4E, 949}, {0x4F, 950}, {0x50, 874}, {0x6C, 863}, {0x86, 737},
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

}  // namespace core
}  // namespace quellar

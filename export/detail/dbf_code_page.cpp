#include "export/detail/dbf_code_page.h"

#include <array>

#include "core/text.h"

namespace quellar {
inline namespace exporting {
namespace detail {
namespace {

struct CodePage {
  std::string_view charset;
  uint8_t driver;
};

// The server's latin1 is the Windows code page 1252, not ISO 8859-1, so it
// takes 1252's byte; ISO sets (latin2, greek, hebrew...) have none of their
// own in dBase and are left unnamed rather than named as a near neighbour.
constexpr std::array<CodePage, 16> kCodePages = {{
    {"dos", 0x01},       // 437 US MS-DOS
    {"cp850", 0x02},     // 850 international MS-DOS
    {"latin1", 0x03},    // 1252 Windows ANSI
    {"macroman", 0x04},  // 10000 Macintosh
    {"cp852", 0x64},     // 852 Eastern European MS-DOS
    {"cp866", 0x65},     // 866 Russian MS-DOS
    {"cp1250", 0xC8},    // 1250 Windows Eastern European
    {"cp1251", 0xC9},    // 1251 Windows Cyrillic
    {"cp1256", 0x7E},    // 1256 Windows Arabic
    {"cp1257", 0xCC},    // 1257 Windows Baltic
    {"sjis", 0x7B},      // 932 Japanese Windows
    {"cp932", 0x7B},
    {"gbk", 0x7A},     // 936 Chinese (PRC) Windows
    {"big5", 0x78},    // 950 Chinese (Taiwan) Windows
    {"euckr", 0x79},   // 949 Korean Windows
    {"tis620", 0x7C},  // 874 Thai Windows
}};

}  // namespace

uint8_t DbfCodePage(std::string_view charset) {
  for (const CodePage& page : kCodePages) {
    if (CaseInsensitiveEquals(page.charset, charset)) return page.driver;
  }
  return 0;
}

}  // namespace detail
}  // namespace exporting
}  // namespace quellar

#include "quellar/workbook/detail/xml_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace quellar::workbook::detail {
namespace {

// Which bytes element content cannot take as they are.
constexpr std::array<bool, 256> SpecialBytes() {
  std::array<bool, 256> special{};
  for (int c = 0; c < 0x20; ++c) special[c] = c != '\t' && c != '\n';
  special['&'] = special['<'] = special['>'] = true;
  return special;
}
constexpr std::array<bool, 256> kSpecial = SpecialBytes();

constexpr char kHex[] = "0123456789ABCDEF";

// The entity of a character that XML text and attributes take only as one.
const char* Entity(char c) {
  switch (c) {
    case '&':
      return "&amp;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    default:
      return nullptr;
  }
}

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// Below this magnitude every whole double is written as its digits, which
// its 16 significant digits always hold.
constexpr double kWholeLimit = 1e15;

}  // namespace

// Whether any of eight bytes may need escaping: one below 0x20 (tab and line
// feed included, which are then kept), "&", "<" or ">".
bool MayHoldSpecial(uint64_t eight) {
  constexpr uint64_t kOnes = 0x0101010101010101;
  constexpr uint64_t kHighs = 0x8080808080808080;
  const auto zeroIn = [&](uint64_t v) { return (v - kOnes) & ~v & kHighs; };
  const uint64_t below20 = (eight - 0x20 * kOnes) & ~eight & kHighs;
  return (below20 | zeroIn(eight ^ ('&' * kOnes)) | zeroIn(eight ^ ('<' * kOnes)) | zeroIn(eight ^ ('>' * kOnes))) != 0;
}

void AppendXmlText(std::string& out, std::string_view text) {
  size_t run = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // Most texts hold nothing to escape: they are passed eight bytes at a time.
    uint64_t eight = 0;
    while (text.size() - i >= sizeof eight) {
      std::memcpy(&eight, text.data() + i, sizeof eight);
      if (MayHoldSpecial(eight)) break;
      i += sizeof eight;
    }
    if (i >= text.size()) break;
    const auto c = static_cast<unsigned char>(text[i]);
    if (!kSpecial[c]) continue;
    out.append(text.data() + run, i - run);
    run = i + 1;
    if (const char* entity = Entity(text[i])) {
      out += entity;
    } else {
      const char escaped[] = {'_', 'x', '0', '0', kHex[c >> 4], kHex[c & 0xF], '_'};
      out.append(escaped, sizeof escaped);
    }
  }
  out.append(text.data() + run, text.size() - run);
}

bool NeedsPreservedSpace(std::string_view text) { return !text.empty() && (Blank(text.front()) || Blank(text.back())); }

void AppendXmlAttribute(std::string& out, std::string_view text) {
  for (const char c : text) {
    if (const char* entity = c == '"' ? "&quot;" : Entity(c)) {
      out += entity;
    } else {
      out += c;
    }
  }
}

void AppendXmlNumber(std::string& out, double n) {
  char buffer[32];
  char* end = nullptr;
  if (std::fabs(n) < kWholeLimit && n == std::trunc(n)) {
    const auto whole = static_cast<int64_t>(n);
    char* start = buffer;
    if (whole == 0 && std::signbit(n)) *start++ = '-';
    end = std::to_chars(start, buffer + sizeof buffer, whole).ptr;
  } else {
    // The general form with 16 significant digits, as printf's "%.16G", or
    // with 17 where 16 would read back as a neighbouring double: 17 digits
    // always name the double itself.
    constexpr int kDigits = 16;
    end = std::to_chars(buffer, buffer + sizeof buffer, n, std::chars_format::general, kDigits).ptr;
    double back = 0;
    std::from_chars(buffer, end, back);
    if (back != n) end = std::to_chars(buffer, buffer + sizeof buffer, n, std::chars_format::general, kDigits + 1).ptr;
    for (char* p = buffer; p != end; ++p) {
      if (*p == 'e') *p = 'E';
    }
  }
  out.append(buffer, end);
}

}  // namespace quellar::workbook::detail

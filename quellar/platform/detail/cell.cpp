#include "quellar/platform/detail/cell.h"

#include <locale.h>
#include <wchar.h>

namespace quellar::platform::detail {
namespace {

constexpr std::size_t kCellBytes = sizeof(Cell);

// The code point of a complete UTF-8 sequence of `length` bytes.
char32_t CodePoint(std::string_view text, std::size_t length) {
  static constexpr unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  char32_t point = static_cast<unsigned char>(text[0]) & kLeadBits[length];
  for (std::size_t i = 1; i < length; ++i) point = (point << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
  return point;
}

// The columns of a non-ASCII character as the C library counts them under
// UTF-8, whatever locale the process runs in (its own is left alone): 0 for
// a combining character, 2 for a wide one, -1 for one it cannot show.
int CodePointWidth(char32_t point) {
  static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
  if (utf8 == locale_t{}) return 1;
  const locale_t previous = uselocale(utf8);
  const int width = wcwidth(static_cast<wchar_t>(point));
  uselocale(previous);
  return width;
}

// The columns of the character of `length` bytes that begins `text`.
int CharacterWidth(std::string_view text, std::size_t length) {
  if (length == 1) return static_cast<unsigned char>(text[0]) < 0x80 ? 1 : -1;
  return CodePointWidth(CodePoint(text, length));
}

}  // namespace

std::size_t CharacterLength(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = 1;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
  }
  if (length > text.size()) return 1;
  for (std::size_t i = 1; i < length; ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 1;
  }
  return length;
}

Glyph NextGlyph(std::string_view text) {
  std::size_t length = CharacterLength(text);
  const int width = CharacterWidth(text, length);
  // Zero-width characters after it join its cell while they fit; only a
  // byte of 0x80 or more can begin one.
  while (length < text.size() && static_cast<unsigned char>(text[length]) >= 0x80) {
    const std::size_t next = CharacterLength(text.substr(length));
    if (length + next > kCellBytes || CharacterWidth(text.substr(length), next) != 0) break;
    length += next;
  }
  return {MakeCell(text.substr(0, length)), width == 2 ? 2 : 1, length};
}

int DisplayWidth(std::string_view text) {
  int width = 0;
  for (std::size_t i = 0; i < text.size();) {
    const Glyph glyph = NextGlyph(text.substr(i));
    width += glyph.width;
    i += glyph.length;
  }
  return width;
}

std::size_t PrefixBytes(std::string_view text, int columns) {
  std::size_t bytes = 0;
  while (bytes < text.size()) {
    const Glyph glyph = NextGlyph(text.substr(bytes));
    if (glyph.width > columns) break;
    columns -= glyph.width;
    bytes += glyph.length;
  }
  return bytes;
}

Cell MakeCell(std::string_view character) {
  Cell cell = 0;
  for (std::size_t i = 0; i < character.size(); ++i) {
    cell |= Cell{static_cast<unsigned char>(character[i])} << (8 * i);
  }
  return cell;
}

void AppendCell(std::string& out, Cell cell) {
  if (cell == kWideTail) return;
  for (; cell != 0; cell >>= 8) out.push_back(static_cast<char>(cell & 0xFF));
}

}  // namespace quellar::platform::detail

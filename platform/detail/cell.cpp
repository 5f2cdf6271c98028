/*
 * Splits text into characters and packs each into an integer cell and back. Counting and prefix
 * cutting both step by CharacterLength, so they agree on where characters begin.
 */
#include "platform/detail/cell.h"

namespace quellar::platform::detail {

std::size_t CharacterLength(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = 1;
  // Bytes 0xC0, 0xC1 and those above 0xF4 begin no valid sequence, so they keep length 1.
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

int CharacterCount(std::string_view text) {
  int count = 0;
  for (std::size_t i = 0; i < text.size(); i += CharacterLength(text.substr(i))) ++count;
  return count;
}

std::size_t PrefixBytes(std::string_view text, int characters) {
  std::size_t bytes = 0;
  for (; characters > 0 && bytes < text.size(); --characters) {
    bytes += CharacterLength(text.substr(bytes));
  }
  return bytes;
}

Cell MakeCell(std::string_view character) {
  Cell cell = 0;
  for (std::size_t i = 0; i < character.size(); ++i) {
    // The first byte goes lowest: C3 A9 packs to 0xA9C3, and AppendCell gives back C3, then A9,
    // stopping at zero.
    cell |= Cell{static_cast<unsigned char>(character[i])} << (8 * i);
  }
  return cell;
}

void AppendCell(std::string& out, Cell cell) {
  for (; cell != 0; cell >>= 8) out.push_back(static_cast<char>(cell & 0xFF));
}

}  // namespace quellar::platform::detail

#include "quellar/workbook/cell_text.h"

#include <cstdint>
#include <cstring>

#include "quellar/workbook/area.h"
#include "quellar/workbook/write_error.h"

namespace quellar::workbook {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool Continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the valid UTF-8 sequence at the start of `s`, 0 when none.
size_t SequenceLength(std::string_view s) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                  : lead >= 0xE0 && lead <= 0xEF ? 3
                  : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                 : 0;
  if (length == 0 || s.size() < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    if (!Continuation(byte(i))) return 0;
  }
  // Overlong forms, UTF-16 surrogates and code points above U+10FFFF.
  if ((lead == 0xE0 && byte(1) < 0xA0) || (lead == 0xED && byte(1) > 0x9F) || (lead == 0xF0 && byte(1) < 0x90) ||
      (lead == 0xF4 && byte(1) > 0x8F)) {
    return 0;
  }
  return length;
}

}  // namespace

std::string_view WithoutTrailingBlanks(std::string_view text) {
  constexpr uint64_t kEightBlanks = 0x2020202020202020;
  while (text.size() >= sizeof kEightBlanks) {
    uint64_t tail = 0;
    std::memcpy(&tail, text.data() + text.size() - sizeof tail, sizeof tail);
    if (tail != kEightBlanks) break;
    text.remove_suffix(sizeof tail);
  }
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

std::string CellText(std::string_view bytes, const EntryPlace& place) {
  bytes = bytes.substr(0, bytes.find('\0'));
  std::string text;
  text.reserve(bytes.size());
  size_t units = 0;
  // Runs of valid bytes are copied whole; only a byte that starts no valid
  // sequence breaks a run.
  size_t run = 0;
  size_t i = 0;
  while (i < bytes.size()) {
    // Runs of ASCII, the most of most texts, are passed eight bytes at a time.
    constexpr uint64_t kHighBits = 0x8080808080808080;
    uint64_t eight = 0;
    if (bytes.size() - i >= sizeof eight) {
      std::memcpy(&eight, bytes.data() + i, sizeof eight);
      if ((eight & kHighBits) == 0) {
        i += sizeof eight;
        units += sizeof eight;
        continue;
      }
    }
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      ++i;
      ++units;
      continue;
    }
    const size_t length = SequenceLength(bytes.substr(i));
    if (length == 0) {
      text.append(bytes.substr(run, i - run));
      text += kReplacement;
      ++i;
      ++units;
      run = i;
      continue;
    }
    i += length;
    units += length == 4 ? 2 : 1;
  }
  text.append(bytes.substr(run));
  if (units > kMaxCellText) {
    throw WriteError(std::string(place.member) + ": cell " + CellName(place.row, place.column) + ": a text of " +
                     Grouped(static_cast<int64_t>(units)) + " characters is longer than the 32,767 a cell holds");
  }
  return text;
}

}  // namespace quellar::workbook

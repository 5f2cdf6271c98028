// One character cell of the console: a single byte, or the bytes of one
// UTF-8 character with the zero-width characters that combine with it, as a
// terminal shows them in one place. A wide character (most CJK ones) takes
// two columns: its cell, then a kWideTail cell.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quellar::platform::detail {

/// The character's bytes packed from the low end (up to eight); never 0 for
/// a character.
using Cell = std::uint64_t;

/// A cell whose content the console has not seen (the screen before it was
/// first cleared).
inline constexpr Cell kUnknownCell = 0;
inline constexpr Cell kBlankCell = ' ';
/// The second column of a wide character. Eight 0xFF bytes are no character:
/// a stray byte is a cell of its own.
inline constexpr Cell kWideTail = ~Cell{0};

/// The length of the character that begins `text` (not empty): a complete
/// UTF-8 sequence, else one byte, so that stray bytes each take a column
/// as a terminal shows them.
std::size_t CharacterLength(std::string_view text);

/// What the screen shows for the text at the start of some text.
struct Glyph {
  Cell cell;
  int width;           ///< columns: 2 for a wide character, else 1
  std::size_t length;  ///< bytes of the text it takes
};

/// The glyph that begins `text` (not empty): one character with the
/// zero-width characters after it, as many as fit into its cell. Widths are
/// the C library's (wcwidth) for UTF-8; a zero-width character that fits
/// into no cell, a stray byte and an unprintable character take one column.
Glyph NextGlyph(std::string_view text);

/// How many columns `text` takes when it holds no tab or line end.
int DisplayWidth(std::string_view text);

/// The bytes of the glyphs of `text` that fit into `columns` columns (all of
/// it when it is narrower).
std::size_t PrefixBytes(std::string_view text, int columns);

/// The cell of one character of at most eight bytes, none of them 0.
Cell MakeCell(std::string_view character);

/// Appends the cell's bytes (none for kWideTail).
void AppendCell(std::string& out, Cell cell);

}  // namespace quellar::platform::detail

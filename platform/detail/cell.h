// One character cell of the console: a single byte, or the bytes of one
// UTF-8 sequence, which a terminal shows in one column.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quellar::platform::detail {

/// The character's bytes packed from the low end; never 0 for a character.
using Cell = std::uint32_t;

/// A cell whose content the console has not seen (the screen before it was
/// first cleared).
inline constexpr Cell kUnknownCell = 0;
inline constexpr Cell kBlankCell = ' ';

/// The length of the character that begins `text` (not empty): a complete
/// UTF-8 sequence, else one byte, so that stray bytes each take a column
/// as a terminal shows them.
std::size_t CharacterLength(std::string_view text);

/// How many columns `text` takes when it holds no tab or line end.
int CharacterCount(std::string_view text);

/// The bytes of the first `characters` characters of `text` (all of it when
/// it is shorter).
std::size_t PrefixBytes(std::string_view text, int characters);

/// The cell of one character of at most four bytes, none of them 0.
Cell MakeCell(std::string_view character);

void AppendCell(std::string& out, Cell cell);

}  // namespace quellar::platform::detail

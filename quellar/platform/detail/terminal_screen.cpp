#include "quellar/platform/detail/terminal_screen.h"

#include <algorithm>

namespace quellar::platform::detail {
namespace {

// A position that the terminal's cursor never has: forces the next move.
constexpr Position kNowhere{-1, -1};

}  // namespace

TerminalScreen::TerminalScreen(OutputBuffer& out, Size size)
    : out_(out), size_(size), cells_(static_cast<std::size_t>(size_.rows) * size_.columns, kUnknownCell) {}

void TerminalScreen::Clear(Size size) {
  size_ = size;
  cells_.assign(static_cast<std::size_t>(size_.rows) * size_.columns, kBlankCell);
  out_.Append("\x1b[2J\x1b[H");
  cursor_ = terminal_cursor_ = Position{0, 0};
  absolute_ = true;
}

void TerminalScreen::SetCursor(Position position) {
  cursor_ = {std::clamp(position.row, 0, size_.rows - 1), std::clamp(position.column, 0, size_.columns - 1)};
  if (!absolute_) {
    absolute_ = true;
    terminal_cursor_ = kNowhere;
  }
}

void TerminalScreen::Put(Cell cell, int width) {
  if (size_.columns < 2) width = 1;  // a screen one column wide shows it cut
  // A wide character does not fit into the last column: as on a terminal,
  // the column stays blank and the character goes to the next row.
  if (width == 2 && cursor_.column == size_.columns - 1) Put(kBlankCell, 1);
  if (!absolute_) {
    std::string bytes;
    AppendCell(bytes, cell);
    out_.Append(bytes);
  } else if (At(cursor_) != cell || (width == 2 && At({cursor_.row, cursor_.column + 1}) != kWideTail)) {
    ForgetSplitHalves(cursor_, width);
    MoveTerminalCursor(cursor_);
    std::string bytes;
    AppendCell(bytes, cell);
    out_.Append(bytes);
    At(cursor_) = cell;
    if (width == 2) At({cursor_.row, cursor_.column + 1}) = kWideTail;
    terminal_cursor_.column += width;
  }
  // As on the console being stood in for, a character in the last column
  // moves the cursor to the next row at once (scrolling on the last row);
  // a terminal would wait for the next character, so it is told now.
  cursor_.column += width;
  if (cursor_.column == size_.columns) NewLine();
}

void TerminalScreen::ForgetSplitHalves(Position position, int width) {
  // A terminal blanks the other half of a wide character that a drawing
  // covers half of; whether it does is not certain, so that half is drawn
  // again when it is next asked for.
  if (At(position) == kWideTail) At({position.row, position.column - 1}) = kUnknownCell;
  const int end = position.column + width;
  if (end < size_.columns && At({position.row, end}) == kWideTail) At({position.row, end}) = kUnknownCell;
}

void TerminalScreen::CarriageReturn() {
  if (!absolute_) out_.Append('\r');
  cursor_.column = 0;
}

void TerminalScreen::NewLine() {
  const bool bottom = cursor_.row == size_.rows - 1;
  if (!absolute_) {
    out_.Append("\r\n");
  } else if (terminal_cursor_.row == cursor_.row || bottom) {
    // CR LF from the cursor's own row is the shortest way down, and on the
    // last row the only way to make the terminal scroll with us.
    if (terminal_cursor_.row != cursor_.row) MoveTerminalCursor({cursor_.row, 0});
    out_.Append("\r\n");
    terminal_cursor_ = {bottom ? cursor_.row : cursor_.row + 1, 0};
  }
  if (bottom) {
    ScrollUp();
  } else {
    ++cursor_.row;
  }
  cursor_.column = 0;
}

std::optional<std::string> TerminalScreen::TextAt(Position position, int width) const {
  if (!absolute_ || position.row < 0 || position.row >= size_.rows || position.column < 0) {
    return std::nullopt;
  }
  std::string text;
  const int end = std::min(size_.columns, position.column + std::max(width, 0));
  for (int column = position.column; column < end; ++column) {
    const Cell cell = At({position.row, column});
    if (cell == kUnknownCell) return std::nullopt;
    AppendCell(text, cell);
  }
  return text;
}

bool TerminalScreen::Shows(Position position, std::string_view text) const {
  if (!absolute_ || position.row < 0 || position.row >= size_.rows || position.column < 0) return false;
  if (position.column >= size_.columns) return text.empty();
  const Cell* cell = &At({position.row, position.column});
  const Cell* const rowEnd = &At({position.row, 0}) + size_.columns;
  for (std::size_t i = 0; i < text.size(); ++cell) {
    if (cell == rowEnd) return false;
    const auto byte = static_cast<unsigned char>(text[i]);
    // Printable ASCII not followed by a character that could join it: its
    // own cell.
    if (byte >= 0x20 && byte < 0x7F && (i + 1 == text.size() || static_cast<unsigned char>(text[i + 1]) < 0x80)) {
      if (*cell != byte) return false;
      ++i;
      continue;
    }
    if (byte < 0x20 || byte == 0x7F) return false;  // a control character
    const Glyph glyph = NextGlyph(text.substr(i));
    if (*cell != glyph.cell) return false;
    if (glyph.width == 2 && (++cell == rowEnd || *cell != kWideTail)) return false;
    i += glyph.length;
  }
  return true;
}

void TerminalScreen::Settle() {
  if (absolute_) MoveTerminalCursor(cursor_);
}

void TerminalScreen::MoveTerminalCursor(Position position) {
  if (terminal_cursor_ == position) return;
  out_.Append("\x1b[" + std::to_string(position.row + 1) + ";" + std::to_string(position.column + 1) + "H");
  terminal_cursor_ = position;
}

void TerminalScreen::ScrollUp() {
  // Before the first clear nothing is known of the screen, so there is
  // nothing to move.
  if (!absolute_) return;
  const auto row = static_cast<std::ptrdiff_t>(size_.columns);
  std::move(cells_.begin() + row, cells_.end(), cells_.begin());
  std::fill(cells_.end() - row, cells_.end(), kBlankCell);
}

}  // namespace quellar::platform::detail

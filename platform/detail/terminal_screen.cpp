#include "platform/detail/terminal_screen.h"

#include <algorithm>

namespace quellar::platform::detail {
namespace {

// A position that the terminal's cursor never has: forces the next move.
constexpr Position kNowhere{-1, -1};

}  // namespace

TerminalScreen::TerminalScreen(OutputBuffer& out, Size size)
    : out_(out),
      size_(size),
      cells_(static_cast<std::size_t>(size_.rows) * size_.columns, kUnknownCell) {}

void TerminalScreen::Clear(Size size) {
  size_ = size;
  cells_.assign(static_cast<std::size_t>(size_.rows) * size_.columns, kBlankCell);
  out_.Append("\x1b[2J\x1b[H");
  cursor_ = terminal_cursor_ = Position{0, 0};
  absolute_ = true;
}

void TerminalScreen::SetCursor(Position position) {
  cursor_ = {std::clamp(position.row, 0, size_.rows - 1),
             std::clamp(position.column, 0, size_.columns - 1)};
  if (!absolute_) {
    absolute_ = true;
    terminal_cursor_ = kNowhere;
  }
}

void TerminalScreen::Put(Cell cell) {
  if (!absolute_) {
    std::string bytes;
    AppendCell(bytes, cell);
    out_.Append(bytes);
  } else if (Cell& shown = At(cursor_); shown != cell) {
    MoveTerminalCursor(cursor_);
    std::string bytes;
    AppendCell(bytes, cell);
    out_.Append(bytes);
    shown = cell;
    ++terminal_cursor_.column;
  }
  // As on the console being stood in for, a character in the last column
  // moves the cursor to the next row at once (scrolling on the last row);
  // a terminal would wait for the next character, so it is told now.
  if (++cursor_.column == size_.columns) NewLine();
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
    if (byte >= 0x20 && byte < 0x7F) {  // printable ASCII: its own cell
      if (*cell != byte) return false;
      ++i;
      continue;
    }
    if (byte < 0x80) return false;  // a control character
    const std::size_t length = CharacterLength(text.substr(i));
    if (*cell != MakeCell(text.substr(i, length))) return false;
    i += length;
  }
  return true;
}

void TerminalScreen::Settle() {
  if (absolute_) MoveTerminalCursor(cursor_);
}

void TerminalScreen::MoveTerminalCursor(Position position) {
  if (terminal_cursor_ == position) return;
  out_.Append("\x1b[" + std::to_string(position.row + 1) + ";" +
              std::to_string(position.column + 1) + "H");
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

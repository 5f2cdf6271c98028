#include "quellar/platform/detail/plain_lines.h"

#include <algorithm>

namespace quellar::platform::detail {

void PlainLines::Clear(Size size) {
  Settle();
  size_ = size;
  cursor_ = {0, 0};
}

void PlainLines::SetCursor(Position position) {
  position = {std::max(position.row, 0), std::clamp(position.column, 0, size_.columns - 1)};
  if (position.row != cursor_.row) Settle();
  cursor_ = position;
}

void PlainLines::Put(Cell cell, int width) {
  const auto column = static_cast<std::size_t>(cursor_.column);
  const auto end = column + static_cast<std::size_t>(width);
  if (end > line_.size()) line_.resize(end, kBlankCell);
  // Half of a wide character overwritten: the other half shows blank, as on
  // a terminal.
  if (line_[column] == kWideTail) line_[column - 1] = kBlankCell;
  if (end < line_.size() && line_[end] == kWideTail) line_[end] = kBlankCell;
  line_[column] = cell;
  if (width == 2) line_[column + 1] = kWideTail;
  cursor_.column += width;
}

void PlainLines::NewLine() {
  // Unlike a move, a line end always shows: an empty row is an empty line.
  WriteLine();
  ++cursor_.row;
  cursor_.column = 0;
}

void PlainLines::Settle() {
  if (!line_.empty()) WriteLine();
}

void PlainLines::WriteLine() {
  std::string text;
  for (const Cell cell : line_) AppendCell(text, cell);
  text.push_back('\n');
  out_.Append(text);
  line_.clear();
}

}  // namespace quellar::platform::detail

// The console on a terminal: ANSI control sequences, drawn against a copy of
// what the terminal shows, so that unchanged characters are not sent again.
#pragma once

#include <vector>

#include "quellar/platform/detail/console_device.h"
#include "quellar/platform/detail/output_buffer.h"

namespace quellar::platform::detail {

/// Until the first clear or cursor move the console cannot know where the
/// terminal's cursor stands or what the screen holds, so text and line ends
/// go out as they come; from then on positions are absolute, the cursor is
/// moved only when something is drawn, and only changed cells are drawn.
class TerminalScreen final : public ConsoleDevice {
 public:
  TerminalScreen(OutputBuffer& out, Size size);

  void Clear(Size size) override;
  void SetCursor(Position position) override;
  Position Cursor() const override { return cursor_; }
  void Put(Cell cell, int width) override;
  void CarriageReturn() override;
  void NewLine() override;
  std::optional<std::string> TextAt(Position position, int width) const override;
  bool Shows(Position position, std::string_view text) const override;
  void Settle() override;

 private:
  Cell& At(Position position) { return cells_[position.row * size_.columns + position.column]; }
  const Cell& At(Position position) const { return cells_[position.row * size_.columns + position.column]; }
  void MoveTerminalCursor(Position position);
  void ForgetSplitHalves(Position position, int width);
  void ScrollUp();

  OutputBuffer& out_;
  Size size_;
  std::vector<Cell> cells_;
  Position cursor_;
  bool absolute_ = false;
  // Where the terminal's own cursor stands; meaningful once absolute_.
  Position terminal_cursor_;
};

}  // namespace quellar::platform::detail

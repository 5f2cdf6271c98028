// The console when its output is no terminal (a pipe, a log file): plain
// lines without control sequences, so that the log reads as the screen did.
#pragma once

#include <vector>

#include "quellar/platform/detail/console_device.h"
#include "quellar/platform/detail/output_buffer.h"

namespace quellar::platform::detail {

/// A row is kept until the cursor leaves it (new line, clear, a move to
/// another row, a flush) and is then written once, as it stands, ended by
/// LF. Rewrites in place thus leave only their last text in the log: a
/// progress line rewritten for every row appears once, with its final
/// value. Rows neither wrap nor scroll; a cursor move clamps the column to
/// the nominal width.
class PlainLines final : public ConsoleDevice {
 public:
  PlainLines(OutputBuffer& out, Size size) : out_(out), size_(size) {}

  void Clear(Size size) override;
  void SetCursor(Position position) override;
  Position Cursor() const override { return cursor_; }
  void Put(Cell cell, int width) override;
  void CarriageReturn() override { cursor_.column = 0; }
  void NewLine() override;
  /// Nothing: a plain console has no screen to read back.
  std::optional<std::string> TextAt(Position, int) const override { return std::nullopt; }
  bool Shows(Position, std::string_view) const override { return false; }
  /// Ends the row being written, if anything was written on it.
  void Settle() override;

 private:
  void WriteLine();

  OutputBuffer& out_;
  Size size_;
  std::vector<Cell> line_;
  Position cursor_;
};

}  // namespace quellar::platform::detail

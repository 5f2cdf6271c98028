// What the console does differently on a terminal and in plain lines: the
// console turns text into characters and line ends, a device shows them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "quellar/platform/console_geometry.h"
#include "quellar/platform/detail/cell.h"

namespace quellar::platform::detail {

/// Sizes handed to a device have at least one row and one column.
class ConsoleDevice {
 public:
  virtual ~ConsoleDevice() = default;

  /// Blanks the whole screen, which now has `size`, and puts the cursor at
  /// row 0, column 0.
  virtual void Clear(Size size) = 0;
  virtual void SetCursor(Position position) = 0;
  virtual Position Cursor() const = 0;
  /// Shows one character that takes `width` columns (1 or 2) at the cursor
  /// and moves the cursor past it.
  virtual void Put(Cell cell, int width) = 0;
  virtual void CarriageReturn() = 0;
  /// Carriage return and line feed.
  virtual void NewLine() = 0;
  /// The text of `width` cells from `position` on one row, or nothing when
  /// the device does not know what the screen shows there.
  virtual std::optional<std::string> TextAt(Position position, int width) const = 0;
  /// Whether the cells from `position` on one row hold the glyphs of `text`
  /// (printable ones only), one by one; false when the device does
  /// not know what the screen shows there.
  virtual bool Shows(Position position, std::string_view text) const = 0;
  /// Brings what has been shown out to the buffer in a settled state, before
  /// the output is handed on for good or something else writes to the screen.
  virtual void Settle() = 0;
};

}  // namespace quellar::platform::detail

// The text console the program writes to: clear, cursor position, text at the
// cursor, line ends, rewriting a row in place. On a terminal it draws with
// ANSI control sequences; elsewhere it writes the same text as plain lines.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "quellar/platform/console_geometry.h"
#include "quellar/platform/output_sink.h"

namespace quellar::platform {

namespace detail {
class ConsoleDevice;
class OutputBuffer;
}  // namespace detail

/// Text is bytes. Line feed inside text is a new line, carriage return goes
/// to column 0, tab advances to the next multiple of 8 columns, and any other
/// control byte shows as "?" (so that text can never inject a control
/// sequence). A UTF-8 sequence takes one column.
///
/// Terminal mode keeps its own picture of the screen: the cursor read back
/// is the console's, and a character that the screen already shows at its
/// place is not sent again, so rewriting a row with the same text costs no
/// output at all. Writing into the last column moves the cursor to the next
/// row, scrolling on the last row. Before the first `Clear` or `SetCursor`
/// the console knows neither the screen nor where the terminal's cursor
/// stands: it counts rows and columns from where output began.
///
/// Plain mode writes each row once, when the cursor leaves it, as the row
/// then stands: rewrites in place leave only their final text. Rows end with
/// LF and neither wrap nor scroll.
///
/// Output is buffered: it goes out at every new line and clear, on `Flush`,
/// when 4 KiB have collected, and otherwise with the first write that comes
/// 50 ms or more after the previous flush, so that a row rewritten many
/// times a second still shows its progress.
class Console {
 public:
  enum class Mode { kTerminal, kPlain };

  /// A console writing to `fd` (not owned): terminal mode with the
  /// terminal's size when `fd` is a terminal, plain mode otherwise.
  explicit Console(int fd);
  /// A console writing to any sink. `size` is the terminal's; in plain mode
  /// it only bounds cursor columns. A size without rows or columns means
  /// `kDefaultConsoleSize`.
  Console(std::unique_ptr<OutputSink> sink, Mode mode, Size size = kDefaultConsoleSize);
  /// Flushes.
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  Mode mode() const { return mode_; }
  /// Rows and columns of the screen; a terminal's size is read again at
  /// every `Clear`, so that a resized window is drawn at its new size.
  Size size() const { return size_; }

  /// Blanks every row and column and puts the cursor at row 0, column 0.
  void Clear();
  /// Moves the cursor; a position off the screen is clamped onto it.
  void SetCursor(Position position);
  Position Cursor() const;
  /// Writes `text` at the cursor, which ends after it.
  void Write(std::string_view text);
  /// Carriage return and line feed: column 0 of the next row, scrolling
  /// when the cursor was on the last row.
  void NewLine();
  /// Rewrites part of a row in place: `SetCursor` and `Write` in one.
  void WriteAt(Position position, std::string_view text);
  /// What the screen shows in `width` columns from `position`, or nothing
  /// when the console does not know (plain mode, or before the screen was
  /// cleared).
  std::optional<std::string> TextAt(Position position, int width) const;
  /// Whether the screen shows `text` (printable characters) from `position`
  /// on: TextAt without making the text, false where TextAt gives nothing.
  bool Shows(Position position, std::string_view text) const;
  /// A number that changes with every call that may change the screen or
  /// the cursor (an empty write does not): while it stays, both stay as
  /// they were.
  uint64_t Revision() const { return revision_; }
  /// Sends everything written so far; on a terminal the terminal's cursor
  /// is put where the console has it, and in plain mode the row being
  /// written is ended (later text on it starts a new line).
  void Flush();

 private:
  Mode mode_;
  Size size_;
  int fd_ = -1;  // the terminal whose size is read again at Clear
  uint64_t revision_ = 0;
  std::unique_ptr<detail::OutputBuffer> out_;
  std::unique_ptr<detail::ConsoleDevice> device_;
};

/// The console over standard output, made on first use and flushed when
/// the process exits through `exit` or a return from `main`.
Console& StandardConsole();

/// Writes `text` as it is to the error output, after flushing the standard
/// console so that both streams read in order where they meet. On a terminal
/// that both share, the text moves the terminal's cursor without the
/// console knowing.
void WriteError(std::string_view text);

}  // namespace quellar::platform

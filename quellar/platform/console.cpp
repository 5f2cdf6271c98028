#include "quellar/platform/console.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>

#include "quellar/platform/detail/cell.h"
#include "quellar/platform/detail/console_device.h"
#include "quellar/platform/detail/output_buffer.h"
#include "quellar/platform/detail/plain_lines.h"
#include "quellar/platform/detail/terminal_screen.h"

namespace quellar::platform {
namespace {

constexpr int kTabWidth = 8;

Size UsableSize(Size size) {
  if (size.rows < 1 || size.columns < 1) return kDefaultConsoleSize;
  return size;
}

// Nothing (so the default) when `fd` is no terminal or keeps no size.
Size TerminalSize(int fd) {
  winsize window{};
  if (::ioctl(fd, TIOCGWINSZ, &window) != 0) return {};
  return {window.ws_row, window.ws_col};
}

std::unique_ptr<detail::ConsoleDevice> MakeDevice(Console::Mode mode, detail::OutputBuffer& out, Size size) {
  if (mode == Console::Mode::kTerminal) return std::make_unique<detail::TerminalScreen>(out, size);
  return std::make_unique<detail::PlainLines>(out, size);
}

}  // namespace

Console::Console(int fd)
    : Console(std::make_unique<FdSink>(fd), ::isatty(fd) ? Mode::kTerminal : Mode::kPlain, TerminalSize(fd)) {
  if (mode_ == Mode::kTerminal) fd_ = fd;
}

Console::Console(std::unique_ptr<OutputSink> sink, Mode mode, Size size)
    : mode_(mode),
      size_(UsableSize(size)),
      out_(std::make_unique<detail::OutputBuffer>(std::move(sink))),
      device_(MakeDevice(mode, *out_, size_)) {}

Console::~Console() { Flush(); }

void Console::Clear() {
  ++revision_;
  if (fd_ >= 0) size_ = UsableSize(TerminalSize(fd_));
  device_->Clear(size_);
  Flush();
}

void Console::SetCursor(Position position) {
  ++revision_;
  device_->SetCursor(position);
}

Position Console::Cursor() const { return device_->Cursor(); }

void Console::Write(std::string_view text) {
  if (!text.empty()) ++revision_;
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '\n') {
      device_->NewLine();
    } else if (byte == '\r') {
      device_->CarriageReturn();
    } else if (byte == '\t') {
      do {
        device_->Put(detail::kBlankCell, 1);
      } while (device_->Cursor().column % kTabWidth != 0);
    } else if (byte < 0x20 || byte == 0x7F) {
      device_->Put(detail::MakeCell("?"), 1);
    } else {
      const detail::Glyph glyph = detail::NextGlyph(text.substr(i));
      device_->Put(glyph.cell, glyph.width);
      i += glyph.length;
      continue;
    }
    ++i;
  }
  out_->FlushIfDue();
}

void Console::NewLine() {
  ++revision_;
  device_->NewLine();
  Flush();
}

void Console::WriteAt(Position position, std::string_view text) {
  SetCursor(position);
  Write(text);
}

std::optional<std::string> Console::TextAt(Position position, int width) const {
  return device_->TextAt(position, width);
}

bool Console::Shows(Position position, std::string_view text) const { return device_->Shows(position, text); }

void Console::Flush() {
  device_->Settle();
  out_->Flush();
}

Console& StandardConsole() {
  // Never destroyed, so that code running late in the exit still finds it;
  // the exit handler sends what is left.
  static Console* const console = [] {
    auto* made = new Console(STDOUT_FILENO);
    std::atexit([] { StandardConsole().Flush(); });
    return made;
  }();
  return *console;
}

void WriteError(std::string_view text) {
  StandardConsole().Flush();
  FdSink(STDERR_FILENO).Write(text);
}

}  // namespace quellar::platform

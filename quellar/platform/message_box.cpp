#include "quellar/platform/message_box.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <string_view>

#include "quellar/platform/detail/cell.h"
#include "quellar/platform/detail/choice_keys.h"

namespace quellar::platform {
namespace {

using detail::DisplayWidth;

// Between the choices in their row.
constexpr std::string_view kChoiceGap = "   ";

struct Box {
  std::vector<std::string> rows;  // borders included
  int width = 0;
  Position prompt;  // after the last choice, relative to the box's corner
};

// Breaks `text` into lines of at most `width` columns, at the last blank
// that fits when there is one (a wide character in a box one column wide
// still takes a line of its own).
void WrapInto(std::vector<std::string>& lines, std::string_view text, int width) {
  while (DisplayWidth(text) > width) {
    const std::size_t fit = std::max(detail::PrefixBytes(text, width), detail::NextGlyph(text).length);
    const std::size_t blank = text.substr(0, fit + 1).rfind(' ');
    if (blank == std::string_view::npos || blank == 0) {
      lines.emplace_back(text.substr(0, fit));
      text.remove_prefix(fit);
    } else {
      lines.emplace_back(text.substr(0, blank));
      text.remove_prefix(blank + 1);
    }
  }
  lines.emplace_back(text);
}

// Message lines as the box shows them: split at line ends (a server's
// message may hold some), tabs as blanks, wrapped to the box.
std::vector<std::string> MessageRows(const std::vector<std::string>& message, int width) {
  std::vector<std::string> rows;
  for (std::string line : message) {
    std::replace(line.begin(), line.end(), '\t', ' ');
    std::replace(line.begin(), line.end(), '\r', ' ');
    std::string_view rest = line;
    for (std::size_t end; (end = rest.find('\n')) != std::string_view::npos;) {
      WrapInto(rows, rest.substr(0, end), width);
      rest.remove_prefix(end + 1);
    }
    WrapInto(rows, rest, width);
  }
  return rows;
}

// "[Q]uit   [R]etry   [D]efault": the key of each choice in brackets.
std::string ChoicesText(const std::vector<std::string>& choices) {
  std::string text;
  for (std::size_t i = 0; i < choices.size(); ++i) {
    if (i > 0) text += kChoiceGap;
    const std::string& choice = choices[i];
    if (choice.empty()) {
      text += "[" + std::to_string(i + 1) + "]";
      continue;
    }
    const std::size_t first = detail::CharacterLength(choice);
    text += "[" + choice.substr(0, first) + "]" + choice.substr(first);
  }
  return text;
}

std::string Padded(std::string text, int width) {
  text.append(static_cast<std::size_t>(std::max(0, width - DisplayWidth(text))), ' ');
  return text;
}

Box BuildBox(const std::vector<std::string>& message, const std::vector<std::string>& choices, Size screen) {
  // Two columns of border and blank on each side; the last column of the
  // screen stays free, since writing there would move the cursor on.
  const int inner_limit = std::max(1, screen.columns - 5);
  std::vector<std::string> text = MessageRows(message, inner_limit);
  std::vector<std::string> choice_rows;
  WrapInto(choice_rows, ChoicesText(choices), inner_limit);
  const int frame_rows = 3 + static_cast<int>(choice_rows.size());
  text.resize(std::min(text.size(), static_cast<std::size_t>(std::max(1, screen.rows - frame_rows))));

  int inner = 0;
  for (const auto* lines : {&text, &choice_rows}) {
    for (const std::string& line : *lines) inner = std::max(inner, DisplayWidth(line));
  }

  Box box;
  box.width = inner + 4;
  const std::string border = "+" + std::string(static_cast<std::size_t>(inner + 2), '-') + "+";
  box.rows.push_back(border);
  for (const std::string& line : text) box.rows.push_back("| " + Padded(line, inner) + " |");
  box.rows.push_back("| " + Padded("", inner) + " |");
  for (const std::string& line : choice_rows) {
    const int indent = (inner - DisplayWidth(line)) / 2;
    box.prompt = {static_cast<int>(box.rows.size()), 2 + indent + DisplayWidth(line)};
    box.rows.push_back("| " + Padded(std::string(static_cast<std::size_t>(indent), ' ') + line, inner) + " |");
  }
  box.rows.push_back(border);
  return box;
}

// The box over the middle of the screen, and what it covers put back.
int AskOverScreen(Console& console, int input_fd, const Box& box, Position corner,
                  const std::vector<std::string>& covered, const std::vector<std::string>& choices) {
  const Position cursor = console.Cursor();
  for (std::size_t i = 0; i < box.rows.size(); ++i) {
    console.WriteAt({corner.row + static_cast<int>(i), corner.column}, box.rows[i]);
  }
  console.SetCursor({corner.row + box.prompt.row, corner.column + box.prompt.column});
  console.Flush();
  const int choice = detail::ReadChoice(input_fd, choices);
  for (std::size_t i = 0; i < covered.size(); ++i) {
    console.WriteAt({corner.row + static_cast<int>(i), corner.column}, covered[i]);
  }
  console.SetCursor(cursor);
  console.Flush();
  return choice;
}

// The box as more output, where the screen's content is not known.
int AskBelowOutput(Console& console, int input_fd, const Box& box, const std::vector<std::string>& choices) {
  if (console.Cursor().column != 0) console.NewLine();
  for (const std::string& row : box.rows) {
    console.Write(row);
    console.NewLine();
  }
  console.Flush();
  return detail::ReadChoice(input_fd, choices);
}

}  // namespace

int ShowMessageBox(Console& console, int input_fd, const std::vector<std::string>& message,
                   const std::vector<std::string>& choices) {
  if (choices.empty()) return -1;
  if (!::isatty(input_fd)) return 0;

  const Size screen = console.size();
  const Box box = BuildBox(message, choices, screen);
  const int height = static_cast<int>(box.rows.size());
  const Position corner{std::max(0, (screen.rows - height) / 2), std::max(0, (screen.columns - box.width) / 2)};
  std::vector<std::string> covered;
  for (int i = 0; i < height; ++i) {
    std::optional<std::string> text = console.TextAt({corner.row + i, corner.column}, box.width);
    if (!text) {
      covered.clear();
      break;
    }
    covered.push_back(std::move(*text));
  }

  // Single-key input is on before the box shows, so that no key pressed in
  // answer is echoed or waits for a line end.
  const detail::SingleKeyInput keys(input_fd);
  if (covered.empty()) return AskBelowOutput(console, input_fd, box, choices);
  return AskOverScreen(console, input_fd, box, corner, covered, choices);
}

int ShowMessageBox(const std::vector<std::string>& message, const std::vector<std::string>& choices) {
  if (choices.empty()) return -1;
  if (!::isatty(STDIN_FILENO)) return 0;
  Console& console = StandardConsole();
  if (console.mode() == Console::Mode::kTerminal) {
    return ShowMessageBox(console, STDIN_FILENO, message, choices);
  }
  const char* terminal_name = ::ttyname(STDIN_FILENO);
  const int fd = terminal_name ? ::open(terminal_name, O_WRONLY | O_NOCTTY | O_CLOEXEC) : -1;
  if (fd < 0) return 0;
  int choice = 0;
  {
    Console terminal(fd);
    choice = ShowMessageBox(terminal, STDIN_FILENO, message, choices);
  }
  ::close(fd);
  return choice;
}

}  // namespace quellar::platform

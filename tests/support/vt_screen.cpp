/*
 * Turns a stream of terminal bytes into a grid of cells, each holding the text of one column. Feed
 * splits the bytes into controls and UTF-8 characters and hands them to Control, LineFeed and
 * Print, which share the cursor and the pending wrap. A sequence cut off at the end of one call is
 * kept and put before the bytes of the next, so input may be split anywhere. Controls the model
 * does not handle are recorded as faults and skipped. A wide character fills its first cell and
 * leaves the second an empty string, a mark that Print relies on when it overwrites or combines.
 */
#include "tests/support/vt_screen.h"

#include <locale.h>
#include <wchar.h>

#include <algorithm>
#include <cctype>

namespace quellar::test {
namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// A stray continuation byte or a byte from 0xF8 up counts as one, so Feed moves past it.
std::size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xF8) return 1;
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

// The columns a terminal gives a character: the C library's width under
// UTF-8 (0 for a combining character, 2 for a wide one); 1 for a byte that
// is no character and for one it cannot show.
int Columns(std::string_view character) {
  if (character.size() == 1) return 1;
  // Indexed by sequence length: the bits of the lead byte that belong to the code point. C3 A9
  // gives 3, then 3 * 64 + 0x29 = 0xE9.
  static const unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  wchar_t point = static_cast<unsigned char>(character[0]) & kLeadBits[character.size()];
  for (std::size_t i = 1; i < character.size(); ++i) {
    point = (point << 6) | (static_cast<unsigned char>(character[i]) & 0x3F);
  }
  static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
  // wcwidth goes by the thread's current locale, so it is switched for this one call and put back.
  const locale_t previous = uselocale(utf8);
  const int width = wcwidth(point);
  uselocale(previous);
  return width < 0 ? 1 : width;
}

}  // namespace

VtScreen::VtScreen(int rows, int columns)
    : rows_(rows), columns_(columns), cells_(rows, std::vector<std::string>(columns, " ")) {}

void VtScreen::Feed(std::string_view input) {
  std::string bytes = partial_ + std::string(input);
  partial_.clear();
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte == 0x1B) {
      // Leaving the loop here keeps the position on the ESC, so the whole sequence is saved for
      // the next call.
      if (i + 1 >= bytes.size()) break;
      if (bytes[i + 1] != '[') {
        faults_.push_back("ESC " + bytes.substr(i + 1, 1));
        i += 2;
        continue;
      }
      std::size_t end = i + 2;
      while (end < bytes.size() &&
             (std::isdigit(static_cast<unsigned char>(bytes[end])) || bytes[end] == ';' || bytes[end] == '?')) {
        ++end;
      }
      if (end >= bytes.size()) break;
      Control(std::string_view(bytes).substr(i + 2, end - i - 2), bytes[end]);
      i = end + 1;
    } else if (byte == '\r') {
      cursor_.column = 0;
      // Without this, a full row followed by CR LF could move down two rows: one for the wrap, one
      // for the line feed.
      wrap_pending_ = false;
      ++i;
    } else if (byte == '\n') {
      LineFeed();
      ++i;
    } else if (byte < 0x20 || byte == 0x7F) {
      faults_.push_back("control byte " + std::to_string(byte));
      ++i;
    } else {
      std::size_t length = SequenceLength(byte);
      if (i + length > bytes.size()) break;
      for (std::size_t k = 1; k < length; ++k) {
        // A broken sequence is printed as its first byte alone, and the bytes after it are read
        // afresh: C3 41 fills two cells, the second with A.
        if (!IsContinuation(static_cast<unsigned char>(bytes[i + k]))) length = 1;
      }
      Print(std::string_view(bytes).substr(i, length));
      i += length;
    }
  }
  partial_ = bytes.substr(i);
}

// The column stays as it is. On the last row the top row is dropped and a blank one added below,
// while the cursor keeps its row.
void VtScreen::LineFeed() {
  wrap_pending_ = false;
  if (cursor_.row + 1 < rows_) {
    ++cursor_.row;
    return;
  }
  cells_.erase(cells_.begin());
  cells_.emplace_back(columns_, " ");
}

void VtScreen::Print(std::string_view character) {
  // On a screen one column wide, a wide character is taken as narrow, as it has no second cell to
  // fill.
  int width = columns_ < 2 ? std::min(Columns(character), 1) : Columns(character);
  if (width == 0) {
    // A combining character joins the character before the cursor.
    int column = wrap_pending_ ? cursor_.column : cursor_.column - 1;
    // An empty cell is the second half of a wide character; the mark belongs to the first half.
    if (column > 0 && cells_[cursor_.row][column].empty()) --column;
    if (column >= 0) {
      cells_[cursor_.row][column] += character;
      return;
    }
    width = 1;
  }
  // The wrap comes only when another character needs the room. A wide character wraps one column
  // early rather than being split over two rows.
  if (wrap_pending_ || (width == 2 && cursor_.column + 1 == columns_)) {
    cursor_.column = 0;
    LineFeed();
  }
  std::vector<std::string>& row = cells_[cursor_.row];
  // Covering half of a wide character blanks its other half. A wide
  // character's second column is an empty cell.
  if (row[cursor_.column].empty()) row[cursor_.column - 1] = " ";
  const int end = cursor_.column + width;
  if (end < columns_ && row[end].empty()) row[end] = " ";
  row[cursor_.column] = std::string(character);
  if (width == 2) row[cursor_.column + 1].clear();
  if (end < columns_) {
    cursor_.column = end;
  } else {
    // With 80 columns, a character in column 79 leaves the cursor there. Filling the bottom right
    // cell thus does not scroll the screen by itself.
    cursor_.column = columns_ - 1;
    wrap_pending_ = true;
  }
}

void VtScreen::Control(std::string_view parameters, char final_byte) {
  const std::string sequence = "ESC [" + std::string(parameters) + final_byte;
  if (final_byte == 'J' && parameters == "2") {
    for (auto& row : cells_) std::fill(row.begin(), row.end(), " ");
    return;
  }
  if (final_byte == 'H') {
    int row = 1;
    int column = 1;
    if (!parameters.empty()) {
      const std::size_t semicolon = parameters.find(';');
      if (semicolon == std::string_view::npos) {
        faults_.push_back(sequence);
        return;
      }
      row = std::stoi(std::string(parameters.substr(0, semicolon)));
      column = std::stoi(std::string(parameters.substr(semicolon + 1)));
    }
    // Positions count from 1 in the sequence and from 0 here: 24;80 becomes row 23, column 79.
    // Values beyond the screen stop at its edge.
    cursor_ = {std::clamp(row, 1, rows_) - 1, std::clamp(column, 1, columns_) - 1};
    wrap_pending_ = false;
    return;
  }
  faults_.push_back(sequence);
}

std::string VtScreen::Row(int row) const {
  std::string text;
  for (const std::string& cell : cells_[row]) text += cell;
  // For a blank row the search gives npos, and npos + 1 is 0, so the whole text is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::vector<std::string> VtScreen::Rows() const {
  std::vector<std::string> rows;
  for (int row = 0; row < rows_; ++row) rows.push_back(Row(row));
  return rows;
}

}  // namespace quellar::test

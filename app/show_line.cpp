// The percentage is computed with the value layer's arithmetic, whose quotient
// carries two decimals and an integer part of width 10: that is what makes
// the text 13 columns wide ("       100.00").
#include "app/show_line.h"

#include <algorithm>

namespace quellar::app {
namespace {

// Rows beyond this count are not counted on: a double holds them exactly.
constexpr int64_t kMaxCountedRow = int64_t{1} << 52;

void WriteProgress(platform::Console& console, const std::string& text) {
  const platform::Position at{console.Cursor().row, 1};
  // Called for every row, while the text changes only every so many rows:
  // when the screen already shows it and the cursor stands behind it, a
  // rewrite would change nothing. The empty write still sends what is due.
  const platform::Position behind{at.row, at.column + static_cast<int>(text.size())};
  if (console.Cursor() == behind && console.Shows(at, text)) {
    console.Write({});
    return;
  }
  console.WriteAt(at, text);
}

// Row numbers of a positive whole total: the only calls whose text is known
// to grow with the row number.
bool Counted(const Value& current, const Value& total) {
  if (!current.isNumber() || !total.isNumber()) return false;
  const Number& c = current.number();
  const Number& t = total.number();
  return c.isInteger() && t.isInteger() && c.asInt() >= 0 && c.asInt() <= kMaxCountedRow && t.asInt() > 0 &&
         t.asInt() <= kMaxCountedRow;
}

std::string TextOf(int64_t current, int64_t total) {
  return ProgressText(Value(static_cast<long long>(current)), Value(static_cast<long long>(total)));
}

}  // namespace

std::string ProgressText(const Value& current, const Value& total) {
  const Value percent = current / total * Value(100);
  std::string text = percent.str();
  text += '%';
  return text;
}

void ShowLine(platform::Console& console, const Value& current, const Value& total) {
  WriteProgress(console, ProgressText(current, total));
}

void ProgressLine::Show(platform::Console& console, const Value& current, const Value& total) {
  const std::string& text = Text(current, total);
  // A terminal that nothing has touched since this line was shown still
  // shows it with the cursor behind it (a plain console is written as
  // before: it keeps no screen to compare with).
  if (console.mode() == platform::Console::Mode::kTerminal && console.Revision() == shownRevision_ && text == shown_) {
    console.Write({});
    return;
  }
  WriteProgress(console, text);
  shown_ = text;
  shownRevision_ = console.Revision();
}

const std::string& ProgressLine::Text(const Value& current, const Value& total) {
  if (!Counted(current, total)) {
    last_ = 0;
    return text_ = ProgressText(current, total);
  }
  const int64_t c = current.asInt();
  const int64_t t = total.asInt();
  if (t == total_ && c >= first_ && c <= last_) return text_;
  text_ = ProgressText(current, total);
  if (t != total_) rowsPerText_ = 1;
  total_ = t;
  first_ = c;
  // For a fixed total the rounded percentage never falls as the row number
  // grows, so the rows from c to the last row that shows the same text all
  // show it. That row is looked for where the last text ended as many rows
  // after its first (the texts of one total change every so many rows):
  // when that row shows the text, in steps doubling from it until one shows
  // another, else between c and it; then halving between the two. Mostly two
  // texts for every change of the line instead of one for every row.
  int64_t same = c;
  int64_t other = std::min(c + rowsPerText_ - 1, kMaxCountedRow);
  if (other > c && TextOf(other, t) == text_) same = other;
  if (same == other) {
    for (int64_t step = 1;; step *= 2) {
      other = std::min(same + step, kMaxCountedRow);
      if (other == same || TextOf(other, t) != text_) break;
      same = other;
    }
  }
  while (other - same > 1) {
    const int64_t middle = same + (other - same) / 2;
    (TextOf(middle, t) == text_ ? same : other) = middle;
  }
  rowsPerText_ = same - c + 1;
  last_ = same;
  return text_;
}

}  // namespace quellar::app

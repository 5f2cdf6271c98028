// The percentage is computed with the value layer's arithmetic, whose quotient
// carries two decimals and an integer part of width 10: that is what makes
// the text 13 columns wide ("       100.00").
#include "app/show_line.h"

#include <string>

namespace quellar::app {

void ShowLine(platform::Console& console, const Value& current, const Value& total) {
  const Value percent = current / total * Value(100);
  std::string text = percent.str();
  text += '%';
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

}  // namespace quellar::app
